/*
 * Fills the global report objects from which contracts and notices are printed: vd with dates,
 * annex boxes, labels and logos, ma with place and cost centre, and the newly created tb and bb.
 * initvertragsdaten runs the steps in order. Values come from the print job bovdr, its block table
 * boVBS, the print settings, the options and the client's record. bovdr and boVBS may be null;
 * null dates, empty texts, unselected boxes and default logos then take their place.
 */
#include "contracts/printsettings.h"
#include "contracts/textbausteine.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/odbc.h"
#include "reports/dataobjects.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/options.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QDir>

namespace kita {

namespace {

void put(DataObject &o, const QString &field, const Value &v)
{
    // Tries to overwrite first and adds the field when that fails, so it works whether or not the
    // object already has the field.
    if (!o.setProperty(field, v))
        o.addProperty(field, v);
}

QString placeAndDate(const QString &place, const QDate &d)
{
    return cwk(Value(place), Value(detail::germanDate(d)));
}

// A field of the client's record, trimmed; "" when it has none.
QString clientField(const char *field)
{
    // The column name is pasted into the SQL text, because a placeholder can stand for a value but
    // not for a name; callers must pass a fixed column name. The client number is bound as a
    // parameter.
    Connection *c = systemConnection();
    if (!c)
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT ") + QString::fromLatin1(field) + QStringLiteral(" FROM ") +
                          systemTable(QStringLiteral("sysman")) + QStringLiteral(" WHERE mannr = ?"),
                      {Value(appContext().clientNumber())}, Value(QString()))
        .toString()
        .trimmed();
}

} // namespace

bool bovertragsdaten::iskindertagespflege()
{
    // Uses the ma object when there is one and the database otherwise, so the question can be
    // asked before getmandaten has run.
    const DataObject *ma = globals().object(QStringLiteral("ma"));
    const QString art = ma ? ma->value(QStringLiteral("einrart")).toString() : clientField("einrart");
    return art.trimmed().toUpper() == u"T";
}

QString bovertragsdaten::kuendigungsfrist()
{
    // Region K alone has a choice: its own stored wording first, a blank one counting as none,
    // then the print setting, where "3" means the quarterly notice. Every other region and setting
    // gets one month.
    if (currentUser().cdioezese.trimmed().toUpper() == u"K") {
        const QString own = getvbstext(QStringLiteral("BVKUENDFRIST")).trimmed();
        if (!own.isEmpty())
            return own;
        if (printText(printSettingDefs().vertragkuendigung) == u"3")
            return QStringLiteral("drei Monaten zum Quartalsende");
    }
    return QStringLiteral("einem Monat zum Monatsende");
}

void bovertragsdaten::getallgemeinevertragsangaben()
{
    DataObject &vd = globals().createObject(QStringLiteral("vd"));
    const QDate unterz = bovdr ? bovdr->dunterzdatum : QDate();
    vd.addProperty(QStringLiteral("stichtag"), Value(bovdr ? bovdr->dstichtag : QDate()));
    vd.addProperty(QStringLiteral("unterzdatum"), Value(unterz));
    vd.addProperty(QStringLiteral("vertragab"), Value(bovdr ? bovdr->daufnahmedatum : QDate()));
    vd.addProperty(QStringLiteral("vertragbis"), Value(QDate()));
    vd.addProperty(QStringLiteral("vorlvertragbis"), Value(QDate()));
    vd.addProperty(QStringLiteral("bescheiddatum"), Value(unterz));
    vd.addProperty(QStringLiteral("unterzeichner"),
                   Value(printText(printSettingDefs().vertragsunterzeichner)));
    vd.addProperty(QStringLiteral("unterztraeger"),
                   Value(printText(printSettingDefs().vertragsunterztraeger)));
    vd.addProperty(QStringLiteral("kuendigungsfrist"), Value(kuendigungsfrist()));

    // Annex boxes from the selected blocks; the rows after the vaccination sheet move down
    // by one, and Fennbrück has no annexes 6 and 7.
    bovertragsbausteine *vbs = bovdr ? bovdr->boVBS.get() : nullptr;
    // Without a block table the box is still added, as unselected, so the report finds the field.
    const auto box = [&](const QString &field, int row) {
        vd.addProperty(field, Value(getcbstr(vbs && vbs->isselected(row))));
    };
    const bool f = currentUser().cdioezese.trimmed().toUpper() == u"F";
    const bool qarn = istrue(opt::lqarn.value());
    // Shift between an annex's usual row and its actual row in the block table; it must be final
    // before the boxes from a8 on are added.
    int d = 0;
    box(QStringLiteral("a1"), 11);
    box(QStringLiteral("a1a"), 11);
    box(QStringLiteral("a2"), 12);
    box(QStringLiteral("a3"), 13);
    box(QStringLiteral("a4"), 14);
    // The same condition moves the "+o" rows in defaultLines of the block table; if one changes,
    // the other has to follow, or the boxes show the wrong blocks. With the sheet a5 reads row 16
    // instead of 15.
    if (vbs && vbs->lprintimpfinfo && qarn) {
        box(QStringLiteral("a4a"), 15);
        d = 1;
    }
    box(QStringLiteral("a5"), 15 + d);
    if (!f) {
        box(QStringLiteral("a6"), 16 + d);
        box(QStringLiteral("a7"), 17 + d);
    } else {
        // The rows of the two absent annexes are closed up: a8 reads row 16 without the
        // vaccination sheet and row 17 with it.
        d -= 2;
    }
    box(QStringLiteral("a8"), 18 + d);
    box(QStringLiteral("a9"), 19 + d);
    box(QStringLiteral("a9a"), 20 + d);
    // With no shift a10 reads row 21 and a16 row 27; region F without the sheet reads 19 and 25.
    for (int i = 10; i <= 16; ++i)
        box(QStringLiteral("a%1").arg(i), 11 + i + d);
    vd.addProperty(QStringLiteral("anlagen"), Value(vbs ? vbs->getanlagenverzeichnis() : QString()));
    vd.addProperty(QStringLiteral("anlage"), Value(QString()));
    vd.addProperty(QStringLiteral("bezirk"), Value(bovdr ? bovdr->cbezirk : QString()));

    // Without the option lqarn the labels are numbered regardless of the print setting; with it
    // the setting decides.
    const bool numbers = !qarn || printFlag(printSettingDefs().anlagennummer);
    const auto label = [&](const QString &field, const QString &number) {
        vd.addProperty(field, Value(numbers ? QStringLiteral("Anlage ") + number : QStringLiteral("Anlage")));
    };
    for (int i = 1; i <= 16; ++i) {
        if (f && (i == 6 || i == 7))
            continue;
        // Field names keep their number while the printed number closes the gap in region F:
        // anlage8 prints as 6 and anlage9 as 7, which is why anlage9a is labelled 7a there.
        const int n = !f || i <= 5 ? i : i == 16 ? 13 : i - 2;
        label(QStringLiteral("anlage%1").arg(i), QString::number(n));
        if (i == 9)
            label(QStringLiteral("anlage9a"), f ? QStringLiteral("7a") : QStringLiteral("9a"));
    }

    for (const QString &prefix : {QStringLiteral("logo"), QStringLiteral("gblogo")}) {
        const QString def = prefix == u"logo" ? QStringLiteral("vertragslogo") : QStringLiteral("gblogo");
        for (int i = 1; i <= 4; ++i) {
            // The first logo has no number in its key or file: "logo" goes with vertragslogo.gif,
            // "logo2" with vertragslogo2.gif. The block table may name another file, and
            // getlogofile turns the name into a path.
            const QString key = i == 1 ? prefix : prefix + QString::number(i);
            const QString file = def + (i == 1 ? QString() : QString::number(i)) + QStringLiteral(".gif");
            vd.addProperty(
                key, Value(getlogofile(vbs ? vbs->getlogopar(key, QStringLiteral("Name"), file) : file)));
        }
    }
    vd.addProperty(QStringLiteral("seitenumbruch"), Value(QStringLiteral("\\page ")));
    // These fields start out empty but have to exist, so that a report can refer to them.
    for (const char *n : {"seitenumbruchrechtsbehelf", "seitenumbruchfaelligkeit", "seitenumbruchzahlart",
                          "rechtsbehelf1a", "rechtsbehelf2a"})
        vd.addProperty(QString::fromLatin1(n), Value(QString()));

    const PrintSettingDefs &defs = printSettingDefs();
    lktoinhbeitragszahler = printText(defs.ktoinhbeitragszahler) == u"1";
    lbeideebschuldner = printFlag(defs.beideebschuldner);
    lbescheidjeschuldnerbeiabwadresse = printFlag(defs.bescheidjeschuldnerbeiabwadresse);
    lfaktor2krippe = printFlag(defs.faktor2krippe);
    // The print job holds its own copy of this flag, which has to follow the setting just read.
    if (bovdr)
        bovdr->lfaktor2krippe = lfaktor2krippe;
}

void bovertragsdaten::gettextbausteine()
{
    globals().createObject(QStringLiteral("tb"));
}

void bovertragsdaten::getmandaten()
{
    // Has to come first, since the next line dereferences ma.
    createStdDataObjects();
    DataObject &ma = *globals().object(QStringLiteral("ma"));
    const QString place = ma.value(QStringLiteral("ort")).toString().trimmed();
    put(ma, QStringLiteral("kostenstelle"),
        Value(GetParam(clientField("extmanpar"), 1, QStringLiteral(";")).trimmed()));
    const DataObject *ki = globals().object(QStringLiteral("ki"));
    // Without a ki object the date is null and the place is still passed on.
    put(ma, QStringLiteral("ortdatum"),
        Value(placeAndDate(place, ki ? ki->value(QStringLiteral("aufnvdat")).toDate() : QDate())));
    put(ma, QStringLiteral("ortuzdatum"), Value(placeAndDate(place, bovdr ? bovdr->dunterzdatum : QDate())));
    createStdManBankObjects();
}

QString bovertragsdaten::getlogofile(const QString &cFileName) const
{
    const QString name = cFileName.trimmed();
    // The first folder with a hit wins, in the order v, u, g. After that comes the repll folder,
    // searched with the region's code in lower case, and last its diff.gif, so the caller gets a
    // path even when no logo was found.
    for (const char *folder : {"%v\\", "%u\\", "%g\\"}) {
        const QString hit = bovdr ? bovdr->getvorlagendatei(QString::fromLatin1(folder) + name)
                                  : getIndividualFileName(QString::fromLatin1(folder) + name);
        if (!hit.isEmpty())
            return hit;
    }
    const QString repll = QStringLiteral("%a\\repll\\");
    const QString hit = getIndividualFileName(repll + name, currentUser().cdioezese.trimmed().toLower());
    if (!hit.isEmpty())
        return hit;
    return transformPath(repll + QStringLiteral("diff.gif"));
}

bool bovertragsdaten::initvertragsdaten()
{
    getallgemeinevertragsangaben();
    gettextbausteine();
    initkinddaten();
    initimpfdaten();
    initerzberdaten();
    globals().createObject(QStringLiteral("bb"));
    getmandaten();
    // The steps return nothing, so the result is true in every case.
    return true;
}

} // namespace kita
