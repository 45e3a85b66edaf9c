#include "funding/kibigwebdateien.h"

#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>

namespace kita {

bool kibigwebdateien::initxmlfile(const QString &einrnummer)
{
    QString folder = QDir::fromNativeSeparators(cexportpath);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    QString nr = einrnummer;
    nr.remove(u' ');
    const QString stamp = appContext().now().toString(QStringLiteral("ddMMyyyyHHmm"));
    const QString base = QStringLiteral("kibig_daten_") + nr + u'_' + stamp +
                         (nexportfilecount > 0 ? u'_' + QString::number(nexportfilecount) : QString());
    // A second run in the same minute must not replace the first one's file: the next
    // free name gets a running letter.
    auto file = std::make_unique<QFile>();
    QString name = base + QStringLiteral(".xml");
    for (char c = 'a'; QFile::exists(folder + name) && c <= 'z'; ++c)
        name = base + QLatin1Char(c) + QStringLiteral(".xml");
    file->setFileName(folder + name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        MsgInfo(QStringLiteral("Die Exportdatei '") + QDir::toNativeSeparators(folder + name) +
                QStringLiteral("' konnte nicht angelegt werden!"));
        return false;
    }
    m_file = file.release();
    aexportfiles << name;
    write(xml.head(ckibiguserkey));
    return true;
}

void kibigwebdateien::write(const QByteArray &bytes)
{
    if (m_file)
        m_file->write(bytes);
}

void kibigwebdateien::finalizexmlfile()
{
    if (!m_file)
        return;
    write(xml.foot());
    m_file->close();
    delete m_file;
    m_file = nullptr;
}

bool kibigwebdateien::writexmldata(const kibigeinrichtung &e)
{
    nexportfilecount = 0;
    if (!initxmlfile(e.einrnummer))
        return false;
    write(xml.einrichtung(e));
    finalizexmlfile();
    return true;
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
        if (initxmlfile(sections[batch.front()].einrnummer)) {
            for (size_t i : batch)
                write(text[i]);
            finalizexmlfile();
        } else {
            ok = false;
            for (size_t i : batch)
                afailed << sections[i].einrnummer;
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
    if (!initxmlfile(sections.back().einrnummer)) {
        for (const kibigeinrichtung &e : sections)
            afailed << e.einrnummer;
        return false;
    }
    write(xml.einrichtunghead(sections.back().einrnummer));
    write(staff);
    write(children);
    if (xml.opt.schliesszeiten)
        write(xml.schliesszeiten(closing));
    write(xml.einrichtungfoot());
    finalizexmlfile();
    return true;
}

} // namespace kita
