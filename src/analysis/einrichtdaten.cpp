/*
 * Reads the client's facility row into a struct of trimmed texts and finds the workbook templates
 * built into the program. The read outcome is kept apart from the found flag, so a caller can tell
 * a failed read from a client without a row. The template lookup registers its resources itself
 * and needs no earlier call.
 */
#include "analysis/einrichtdaten.h"

#include "data/datareader.h"

#include <QFile>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands before kita is
// opened.
static void initAnalysisResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(analysisresources);
}

namespace kita {

QString EinrichtRow::traeger() const
{
    return (name1 + u' ' + name2).trimmed();
}

EinrichtRow readeinricht()
{
    EinrichtRow e;
    QueryResult r;
    e.read = readDataRows(QStringLiteral("ei"), QStringLiteral("%d\\einricht e"), QStringLiteral("e.*"),
                          QString(), {}, QStringLiteral("e.idnr"), r);
    // The outcome is already stored here; the texts stay empty and found stays false.
    if (e.read != ReadOutcome::Rows || r.isEmpty())
        return e;
    e.found = true;
    const auto t = [&r](const char *f) { return r.value(0, QString::fromLatin1(f)).toString().trimmed(); };
    // A null number becomes an empty text, not "0".
    const Value edv = r.value(0, QStringLiteral("edvnr"));
    e.edvnr = edv.isNull() ? QString() : QString::number(edv.toInt());
    e.agnr = t("agnr");
    e.name1 = t("name1");
    e.name2 = t("name2");
    e.strasse = t("strasse");
    e.plz = t("plz");
    e.ort = t("ort");
    e.ktname1 = t("ktname1");
    e.ktname2 = t("ktname2");
    e.ktstrasse = t("ktstrasse");
    e.ktplz = t("ktplz");
    e.ktort = t("ktort");
    e.kttel = t("kttel");
    e.ktfax = t("ktfax");
    e.ktemail = t("ktemail");
    e.apname = t("apname");
    e.apvorname = t("apvorname");
    e.aptitel = t("aptitel");
    e.apstrasse = t("apstrasse");
    e.applz = t("applz");
    e.aport = t("aport");
    e.aptelefon = t("aptelefon");
    e.apfax = t("apfax");
    e.aptelmobil = t("aptelmobil");
    e.apemail = t("apemail");
    return e;
}

QString builtintemplate(const QString &name)
{
    initAnalysisResources();
    const QString res = QStringLiteral(":/analysis/") + name;
    // An unknown name gives an empty string instead of a path that cannot be opened.
    return QFile::exists(res) ? res : QString();
}

} // namespace kita
