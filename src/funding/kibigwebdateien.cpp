#include "funding/kibigwebdateien.h"

#include "fees/exportunit.h"
#include "io/fileplacement.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace kita {

namespace {

// Whose the temporaries of a KiBiG.web file are: this writer removes only these.
const QString kTemporaryOwner = QStringLiteral("kibig");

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
    // the temporaries of other writers (a fee export's waiting for its placement among
    // them) are not this run's to remove.
    FilePlacementScope::removeStrayTemporaries(folder, kTemporaryOwner, exportListTemporaries(),
                                               QStringLiteral("kibig_daten_"));
    QString name = base + QStringLiteral(".xml");
    for (char c = 'a'; QFile::exists(folder + name) && c <= 'z'; ++c)
        name = base + QLatin1Char(c) + QStringLiteral(".xml");
    auto file = std::make_unique<SafeFile>(folder + name);
    file->setTemporaryName(FilePlacementScope::temporaryName(folder + name, kTemporaryOwner));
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
