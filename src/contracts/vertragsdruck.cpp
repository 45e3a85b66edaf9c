/*
 * Sets up and tears down a print run and answers which text block and which template file the
 * current child's documents use. The template lookup starts in getvorlagedateiname, which takes a
 * variant from vorlagenvariante and hands path and variant to getvorlagendatei. Both steps read
 * the report record fields held by the run, so those must describe the current child before a
 * template is asked for. An empty file name means that no template was found.
 */
#include "contracts/vertragsdruck.h"

#include "contracts/textbausteine.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "io/logfile.h"
#include "reports/mailer.h"
#include "reports/rowscope.h"
#include "reports/xllreport.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QFileInfo>

namespace kita {

bovertragsdruck::bovertragsdruck() : boVBS(std::make_unique<bovertragsbausteine>())
{
    initrun();
}

bovertragsdruck::bovertragsdruck(const bovertragsbausteine::Setup &setup)
    : boVBS(std::make_unique<bovertragsbausteine>(setup))
{
    initrun();
}

// An open run is closed first, while its data objects and mailer still exist. The back references
// are cleared last, because boVD and boVBuD are destroyed only after this body and must not reach
// into a half-destroyed run.
bovertragsdruck::~bovertragsdruck()
{
    if (m_runopen)
        closevertragsdruck();
    closemailer();
    if (boVD)
        boVD->bovdr = nullptr;
    if (boVBuD) {
        boVBuD->bovdr = nullptr;
        boVBuD->bovd = nullptr;
    }
}

QString bovertragsdruck::getrtfbs(const QString &cBsName, const QString &cBsId) const
{
    return kita::getrtfbs(cBsName, cBsId);
}

QString bovertragsdruck::gettextbs(const QString &cBsKey, const QString &cDefText) const
{
    return kita::gettextbs(cBsKey, cDefText);
}

bool bovertragsdruck::isstandardbriefformat() const
{
    if (cformat == u"standard.lbl")
        return true;
    const QString f = cformat.toLower();
    return f.startsWith(QStringLiteral("brief")) && f.endsWith(QStringLiteral(".lbl"));
}

// cBsId and cBsHfPrefix choose only the head and foot blocks; the returned body depends on cBsName
// and cBsKey alone.
QString bovertragsdruck::getbriefformattext(xllreport &ll, const QString &cBsName, const QString &cBsKey,
                                            const QString &cBsId, const QString &cBsHfPrefix) const
{
    if (isstandardbriefformat()) {
        ll.setbriefrtfbausteine();
    } else {
        ll.definertfvar(QString(), QString(), QStringLiteral("RTF_Head"));
        ll.definertfvar(QString(), QString(), QStringLiteral("RTF_Foot"));
        // A band id stands for its band; the client's block is filled like any page.
        ll.definertfvar(ll.getrtftemplate(getrtfbs(cBsId + QStringLiteral("EINRINFO"),
                                                   cBsHfPrefix + QStringLiteral("-HEAD"))),
                        QString(), QStringLiteral("RTF_Head"));
        ll.definertfvar(ll.getrtftemplate(getrtfbs(cBsId + QStringLiteral("FUSSINFO"),
                                                   cBsHfPrefix + QStringLiteral("-FOOT"))),
                        QString(), QStringLiteral("RTF_Foot"));
    }
    return getrtfbs(cBsName, cBsKey);
}

// The order decides when several fields apply: a school child with ma.einrart "K" gets "hort",
// since bb.schulkind is tested before the crèche rule. bb.krippenkind counts only while
// lfaktor2krippe is set.
QString bovertragsdruck::vorlagenvariante() const
{
    const auto is = [this](const char *name, const char *want) {
        return field(QString::fromLatin1(name)).toString().trimmed().toUpper() == QLatin1String(want);
    };
    if (is("ma.einrart", "M"))
        return QStringLiteral("mittagsbetreuung");
    if (is("bb.schulkind", "J"))
        return QStringLiteral("hort");
    if (is("ma.einrart", "K") || (lfaktor2krippe && is("bb.krippenkind", "J")))
        return QStringLiteral("krippe");
    return QString();
}

QString bovertragsdruck::getvorlagedateiname(const QString &vVorlage) const
{
    if (vVorlage.trimmed().isEmpty())
        return QString();
    const QString variant = vorlagenvariante();
    QString file;
    if (!variant.isEmpty())
        file = getvorlagendatei(vVorlage, variant);
    // With variant "krippe" and ki.mff "J" the requests run: "-MFF" with krippe, plain name with
    // krippe, then both again without a variant. The variant thus outranks the "-MFF" name.
    if (file.isEmpty())
        file = getvorlagendatei(vVorlage);
    return file;
}

QString bovertragsdruck::getvorlagedateiname(int row) const
{
    return getvorlagedateiname(boVBS->getbsfilename(row));
}

QString bovertragsdruck::getvorlagendatei(const QString &cVorlage, const QString &cVariante) const
{
    if (field(QStringLiteral("ki.mff")).toString().trimmed().toUpper() == u"J") {
        // The city funding formula's template: "-MFF" added to the stem.
        const QString path = cVorlage.trimmed();
        const qsizetype sep = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
        // Only a dot after the last separator starts an extension: "a\v.rtf" becomes
        // "a\v-MFF.rtf", while "a.b\v" becomes "a.b\v-MFF".
        const qsizetype dot = path.lastIndexOf(u'.');
        const QString mff = dot > sep ? path.left(dot) + QStringLiteral("-MFF") + path.mid(dot)
                                      : path + QStringLiteral("-MFF");
        const QString hit = getIndividualFileName(mff, cVariante);
        if (!hit.isEmpty())
            return hit;
    }
    return getIndividualFileName(cVorlage, cVariante);
}

} // namespace kita
