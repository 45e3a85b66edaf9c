/*
 * Hands the data of a childcare contract to a report layout as named text variables.
 * definereportvars is the entry: it defines the format and the positions on the page, then the
 * data of the guardians and of the child, and for a standard letter the address object too. The
 * values come from shared global objects such as vd, eb, ki and ma, which must be filled
 * beforehand; a missing one reads as null and raises no error. Settings and text modules come
 * through bovdr, which may be null, so its uses here have a fallback. definesbvars stands apart:
 * it returns a list of names with the expressions that yield their values.
 */
#include "contracts/printsettings.h"
#include "contracts/textbausteine.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "reports/xllreport.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/strings.h"

namespace kita {

namespace {

// With no global object of that name the result is a null Value, so callers can read an object
// that was not created for this contract without testing for it first.
Value field(const QString &object, const QString &name)
{
    const DataObject *o = globals().object(object);
    return o ? o->value(name) : Value();
}

// Gives the text the layout prints. Strings are trimmed, and other types such as numbers and
// logicals go through typetodispstr.
QString text(const QString &object, const QString &name)
{
    const Value v = field(object, name);
    // A null takes the date path as well, so it has to be caught here, before the last line would
    // pass it to typetodispstr.
    if (v.isDate() || v.isNull())
        return detail::germanDate(v.toDate());
    return v.isString() ? v.toString().trimmed() : typetodispstr(v);
}

// Makes one line of a text with line breaks. The pair CR LF has to be replaced before the single
// characters: "a", CR LF, "b" becomes "a b", while the other order would leave two blanks between
// them.
QString oneLine(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    return s.trimmed();
}

// A layout position the installation gives ("<name>Position"): the group's before the system's.
QString positionOf(const QString &name)
{
    // The name goes before the row's key, so "VertragsLogo" reads the entry
    // "VertragsLogoPosition". Callers take an empty result as not set and use their own default.
    return printText(printKeyed(printSettingDefs().position, name), {SettingStore::System});
}

// Gives the installation's own wording for a label, or the built-in one where that is blank. The
// default is decoded as UTF-8 because it may hold umlauts, as in "vollständigen"; the key is read
// as Latin-1 and should stay plain ASCII.
QString clientText(const char *key, const char *def)
{
    const QString own = getvbstext(QString::fromLatin1(key)).trimmed();
    return own.isEmpty() ? QString::fromUtf8(def) : own;
}

} // namespace

// The test for the standard letter is made here and again in definereportformat, and the two must
// agree. A letter gets the letter's format variables and the adr object; other layouts get the
// logo and element positions and no adr object.
void bovertragsdaten::definereportvars(xllreport &ll)
{
    definereportformat(ll);
    definereportvarserzber(ll);
    definereportvarskind(ll);
    if (bovdr && bovdr->isstandardbriefformat())
        definereportvarsadress(ll);
}

void bovertragsdaten::definereportformat(xllreport &ll)
{
    if (bovdr && bovdr->isstandardbriefformat())
        ll.defineletterformatvars();
    else
        definereportformatvars(ll);
    ll.definevar(QStringLiteral("vd.vavu"), currentUser().cdioezese.trimmed());
    // Without bovdr there are no text modules to ask, so the footer format falls back to a fixed
    // pattern here.
    ll.definevar(QStringLiteral("vd.formatfusszeile"),
                 bovdr ? bovdr->boVBS->cformatfusszeile : QStringLiteral("KINDNAME;BAUSTEINNAME"));
    ll.definevar(QStringLiteral("vd.unterzeichner"),
                 text(QStringLiteral("vd"), QStringLiteral("unterzeichner")));
    ll.definevar(QStringLiteral("vd.vertragab"), text(QStringLiteral("vd"), QStringLiteral("vertragab")));
    ll.definevar(
        QStringLiteral("vd.lblsorgerecht"),
        clientText("BVLBLSORGERECHT",
                   "Sonstige Bemerkungen: z.B. Sorgerecht, wenn nicht beide Elternteile sorgeberechtigt"));
    ll.definevar(QStringLiteral("vd.lblabholerhinweis"),
                 clientText("BVLBLABHOLERHINWEIS", "(Bitte zu jeder Person den vollständigen Namen, "
                                                   "Telefonnummer(n) und ggf. die Adresse angeben)"));
    ll.definevar(QStringLiteral("vd.lblberuf"), clientText("BVLBLBERUF", "Beruf"));
    // The setting is worded as a negative and the variable as a positive, so the letters are
    // swapped: a set switch ("ohne") gives "N", an unset one "J".
    ll.definevar(QStringLiteral("vd.ebfreiwillig"), printFlag(printSettingDefs().ohnefreiwilligeelternangaben)
                                                        ? QStringLiteral("N")
                                                        : QStringLiteral("J"));
}

// Finds the place of a logo in three steps, each used when the one before gave an empty text: the
// text module's parameter, the setting under cIniKey, then cDefault. cLogo names both the
// parameter and the variable, cIniKey the setting alone. For "logo2" the setting is
// "VertragsLogo2Position" and the variable "vd.logo2".
void bovertragsdaten::definelogovars(xllreport &ll, const QString &cLogo, const QString &cIniKey,
                                     const QString &cDefault)
{
    QString pos = bovdr ? bovdr->boVBS->getlogopar(cLogo, QStringLiteral("Position")) : QString();
    if (pos.isEmpty())
        pos = positionOf(cIniKey);
    ll.defineposition(QStringLiteral("vd.") + cLogo, pos.isEmpty() ? cDefault : pos);
}

// Works like definelogovars, but for a text area of the page, and builds the name of setting and
// variable from section and element. The key is put in lower case for both: "GB" and "head" give
// the variable "vd.gbhead" and the setting "gbheadPosition". An empty section gives plain
// "vd.head", so the three groups of areas do not collide.
void bovertragsdaten::defineelementvars(xllreport &ll, const QString &cSection, const QString &cElement,
                                        const QString &cDefault)
{
    const QString key = (cSection + cElement).toLower();
    // The text module is asked with section and element apart and in their given case, not with
    // the joined lower-case key.
    QString pos = bovdr ? bovdr->boVBS->getelementposition(cSection, cElement) : QString();
    if (pos.isEmpty())
        pos = positionOf(key);
    ll.defineposition(QStringLiteral("vd.") + key, pos.isEmpty() ? cDefault : pos);
}

void bovertragsdaten::definereportformatvars(xllreport &ll)
{
    // These variables carry what the vd object holds for each logo. The calls of definelogovars
    // below add the places under the same names, through defineposition instead of definevar.
    for (const char *logo : {"logo", "logo2", "logo3", "logo4", "gblogo", "gblogo2", "gblogo3", "gblogo4"})
        ll.definevar(QStringLiteral("vd.") + QString::fromLatin1(logo),
                     text(QStringLiteral("vd"), QString::fromLatin1(logo)));
    const QString small = QStringLiteral("10,10,10,10");
    definelogovars(ll, QStringLiteral("logo"), QStringLiteral("VertragsLogo"),
                   QStringLiteral("120,10,70,30"));
    for (int i = 2; i <= 4; ++i)
        definelogovars(ll, QStringLiteral("logo%1").arg(i), QStringLiteral("VertragsLogo%1").arg(i), small);
    defineelementvars(ll, QStringLiteral("V"), QStringLiteral("body"), QStringLiteral("21,10,170,250"));
    definelogovars(ll, QStringLiteral("gblogo"), QStringLiteral("BescheidLogo"),
                   QStringLiteral("126,10,70,30"));
    for (int i = 2; i <= 4; ++i)
        definelogovars(ll, QStringLiteral("gblogo%1").arg(i), QStringLiteral("BescheidLogo%1").arg(i), small);
    defineelementvars(ll, QStringLiteral("GB"), QStringLiteral("head"), QStringLiteral("126,20,70,76"));
    defineelementvars(ll, QStringLiteral("GB"), QStringLiteral("body"), QStringLiteral("21,10,170,250"));
    defineelementvars(ll, QStringLiteral("GB"), QStringLiteral("foot"), QStringLiteral("21,261,176,23"));
    defineelementvars(ll, QString(), QStringLiteral("head"), QStringLiteral("25,10,175,89"));
    defineelementvars(ll, QString(), QStringLiteral("headinfo"), QStringLiteral("126,20,70,76"));
    defineelementvars(ll, QString(), QStringLiteral("body"), QStringLiteral("25,101,170,164"));
    defineelementvars(ll, QString(), QStringLiteral("foot"), QStringLiteral("25,267,177,23"));
    // The page number needs just a left and a top value, so the first two items of the setting are
    // used. The defaults apply when the whole entry is empty, not item by item: "100,280" gives
    // 100 and 280, but "100" alone gives 100 and an empty top.
    const QString page = positionOf(QStringLiteral("SeitenNr"));
    const QStringList items = page.split(u',');
    ll.definevar(QStringLiteral("vd.pagenrleft"),
                 page.isEmpty() ? QStringLiteral("105") : items.value(0).trimmed());
    ll.definevar(QStringLiteral("vd.pagenrtop"),
                 page.isEmpty() ? QStringLiteral("279") : items.value(1).trimmed());
}

void bovertragsdaten::definereportvarserzber(xllreport &ll)
{
    const QString eb = QStringLiteral("eb");
    for (const char *f :
         {"name", "email", "bankname", "blz", "kontonr", "iban", "bic", "mandref", "bzeinrichtung",
          "bzeinrichtung2", "bzanrede", "bznanrede", "bzvname", "bzstrasse", "bzplzort", "bzemail"})
        ll.definevar(QStringLiteral("eb.") + QString::fromLatin1(f), text(eb, QString::fromLatin1(f)));
    // A borrowed pointer: bovdr's boVBS keeps the ownership. It is null when there is no bovdr,
    // and each use below tests for that.
    bovertragsbausteine *vbs = bovdr ? bovdr->boVBS.get() : nullptr;
    ll.definevar(QStringLiteral("eb.labeltitel"),
                 vbs ? vbs->getparam(QStringLiteral("EBLabelTitel"), QStringLiteral("Titel"))
                     : QStringLiteral("Titel"));
    ll.definevar(QStringLiteral("eb.labelvar1"),
                 vbs ? vbs->getparam(QStringLiteral("EBLabelVar1")) : QString());
    // The configurable lines name a field of the guardian, looked up and never evaluated.
    const auto lookup = [](const QString &prefix, const QString &name, Value &v) {
        // Reports false when the guardian object is missing or has no such property, so that
        // getparamvalue can tell an unknown field from one found. On success the value is passed
        // out through v.
        const DataObject *o = globals().object(prefix);
        return o && o->property(name, v);
    };
    // The prefix is both the name of the global object read and the first part of the variable, so
    // the two guardians get the same set of variables. If there is no second guardian object, the
    // eb2 variables are still defined, from null values.
    for (const char *g : {"eb1", "eb2"}) {
        const QString p = QString::fromLatin1(g);
        for (const char *f :
             {"bezug",     "vname",    "name",     "vorname",   "titel",     "strasse",   "plzort",
              "anschrift", "ortsteil", "telefon",  "teldienst", "telmobil",  "fax",       "email",
              "email2",    "beruf",    "arbgeber", "gebdatum",  "staatsang", "doppstaat", "herkunft",
              "gebland",   "famstand", "konfess",  "erzber",    "alleinerz"})
            ll.definevar(p + u'.' + QString::fromLatin1(f), text(p, QString::fromLatin1(f)));
        ll.definevar(
            p + QStringLiteral(".vartitel"),
            vbs ? vbs->getparamvalue(QStringLiteral("EBFeldTitel"), QStringLiteral("titel"), p, lookup)
                : text(p, QStringLiteral("titel")));
        ll.definevar(p + QStringLiteral(".var1"),
                     vbs ? vbs->getparamvalue(QStringLiteral("EBFeldVar1"), QString(), p, lookup)
                         : QString());
    }
}

void bovertragsdaten::definereportvarskind(xllreport &ll)
{
    const QString ki = QStringLiteral("ki");
    const auto k = [&ki](const char *f) { return text(ki, QString::fromLatin1(f)); };
    const QString place = text(QStringLiteral("ma"), QStringLiteral("ort"));
    ll.definevar(QStringLiteral("ma.ortdatum"),
                 cwk(Value(place), Value(text(QStringLiteral("vd"), QStringLiteral("unterzdatum")))));
    ll.definevar(QStringLiteral("ma.einrart"), text(QStringLiteral("ma"), QStringLiteral("einrart")));
    ll.definevar(QStringLiteral("ma.id"), text(QStringLiteral("ma"), QStringLiteral("id")));
    ll.definevar(QStringLiteral("ma.ansprechpartner"),
                 text(QStringLiteral("ma"), QStringLiteral("ansprechp")));
    // An id of 0 means that there is no number to show, so it is printed as an empty text and not
    // as "0".
    const qint64 id = field(ki, QStringLiteral("kindid")).toInt();
    ll.definevar(QStringLiteral("ki.kindid"), id == 0 ? QString() : QString::number(id));
    for (const char *f :
         {"vname",     "fname",      "abholer",   "name",        "vorname",    "strasse",      "plzort",
          "ortsteil",  "gemeinde",   "telefon",   "gebort",      "geschlecht", "konfess",      "staatsang",
          "doppstaat", "merkmale",   "besueinr",  "gruppe",      "geschw1vn",  "geschw2vn",    "geschw3vn",
          "havname",   "hastrasse",  "hawohnort", "haanschrift", "hatelefon",  "krankkasse",   "nachweisfe",
          "nachwimpf", "nachwmimpf", "aufndat",   "aufnvdat",    "austrdat",   "kuendigungam", "gebdatum",
          "geschw1gd", "geschw2gd",  "geschw3gd", "tetanus",     "behbdat"})
        ll.definevar(QStringLiteral("ki.") + QString::fromLatin1(f), k(f));
    ll.definevar(QStringLiteral("ki.allstaat"), cwk(Value(k("staatsang")), Value(k("doppstaat"))));
    ll.definevar(QStringLiteral("ki.gehtallein"),
                 istrue(field(ki, QStringLiteral("alleinheim"))) ? QStringLiteral("J") : QStringLiteral("N"));
    // The languages are kept as a list with a semicolon before, between and after the entries. An
    // empty list, or German as its sole entry in whatever case, counts as speaking German, and the
    // language variable stays empty.
    const QString sprache = k("sprache");
    if (sprache.isEmpty() || sprache.toLower() == u";deutsch;") {
        ll.definevar(QStringLiteral("ki.sprichtdeu"), QStringLiteral("J"));
        ll.definevar(QStringLiteral("ki.sprache"), QString());
    } else {
        // One semicolon is cut from each end before the others become commas, or the text would
        // begin and end with a comma. ";Polnisch;Russisch;" becomes "Polnisch;Russisch" and then
        // "Polnisch, Russisch".
        QString list = sprache;
        if (list.startsWith(u';'))
            list = list.mid(1);
        if (list.endsWith(u';'))
            list.chop(1);
        ll.definevar(QStringLiteral("ki.sprichtdeu"), QStringLiteral("N"));
        ll.definevar(QStringLiteral("ki.sprache"), list.replace(u';', QStringLiteral(", ")));
    }
    ll.definevar(QStringLiteral("ki.andereeinr"),
                 k("besueinr").isEmpty() ? QStringLiteral("N") : QStringLiteral("J"));
    for (const char *f : {"weitgeschw", "gesbesond", "geswastun", "sorgerecht"})
        ll.definevar(QStringLiteral("ki.") + QString::fromLatin1(f), oneLine(k(f)));
    // Each remark is flattened to one line before cwcr joins the two, so that the line breaks
    // typed within them are gone by then.
    ll.definevar(QStringLiteral("ki.gesbeswas"),
                 cwcr(Value(oneLine(k("gesbesond"))), Value(oneLine(k("geswastun")))));
    ll.definevar(QStringLiteral("ki.isgesbesond"),
                 k("gesbesond").isEmpty() ? QStringLiteral("N") : QStringLiteral("J"));
    ll.definevar(QStringLiteral("ki.behindert"),
                 istrue(field(ki, QStringLiteral("behbesch"))) ? QStringLiteral("J") : QStringLiteral("N"));
    // These two bypass text(): a string is passed on untrimmed, and a value of another type, or a
    // missing bb object, gives an empty text.
    const Value schulkind = field(QStringLiteral("bb"), QStringLiteral("schulkind"));
    const Value einschul = field(QStringLiteral("bb"), QStringLiteral("einschul"));
    ll.definevar(QStringLiteral("ki.schulkind"), schulkind.isString() ? schulkind.toString() : QString());
    ll.definevar(QStringLiteral("ki.einschul"), einschul.isString() ? einschul.toString() : QString());
    // The two series are numbered differently, isja from 0 to 5 and isnein from 1 to 6, so they
    // cannot share one loop without losing an end.
    for (int i = 0; i <= 5; ++i)
        ll.definevar(QStringLiteral("im.isja%1").arg(i),
                     text(QStringLiteral("im"), QStringLiteral("isja%1").arg(i)));
    for (int i = 1; i <= 6; ++i)
        ll.definevar(QStringLiteral("im.isnein%1").arg(i),
                     text(QStringLiteral("im"), QStringLiteral("isnein%1").arg(i)));
    for (const char *f : {"isfrist", "isfristmode", "meldedatum", "moegldatum"})
        ll.definevar(QStringLiteral("im.") + QString::fromLatin1(f),
                     text(QStringLiteral("im"), QString::fromLatin1(f)));
}

// Copies the contribution payer's address from the eb object into adr under the names the letter
// uses. createadrobject has to run before the lookup; if there is no adr object even then, the
// method leaves without writing anything.
void bovertragsdaten::definereportvarsadress(xllreport &ll)
{
    ll.createadrobject();
    DataObject *adr = globals().object(QStringLiteral("adr"));
    if (!adr)
        return;
    // Several names differ by more than the "bz" prefix, which is why they are paired by hand:
    // "bzvname" fills "name" and "bzplzort" fills "ort".
    const struct
    {
        const char *to, *from;
    } pairs[] = {{"einrichtung", "bzeinrichtung"},
                 {"einrichtung2", "bzeinrichtung2"},
                 {"anrede", "bzanrede"},
                 {"name", "bzvname"},
                 {"ortsteil", "bzortsteil"},
                 {"strasse", "bzstrasse"},
                 {"ort", "bzplzort"},
                 {"email", "bzemail"}};
    for (const auto &p : pairs) {
        const Value v(text(QStringLiteral("eb"), QString::fromLatin1(p.from)));
        // setProperty reports false when it could not set the property, which is then added, so
        // the loop does not depend on the properties adr was created with.
        if (!adr->setProperty(QString::fromLatin1(p.to), v))
            adr->addProperty(QString::fromLatin1(p.to), v);
    }
}

// Builds entries of the form name, "|", expression, joined by ";". The expressions are xBase text
// and are not evaluated here. As "|" and ";" separate the parts, no name or expression added here
// may contain them.
QString bovertragsdaten::definesbvars()
{
    QStringList names{
        QStringLiteral("maEinrichtung"),   QStringLiteral("maName"),       QStringLiteral("maStrasse"),
        QStringLiteral("maPLZ"),           QStringLiteral("maOrt"),        QStringLiteral("maAnsprechp"),
        QStringLiteral("maTelefon"),       QStringLiteral("maFax"),        QStringLiteral("maEmail"),
        QStringLiteral("maGlaeubigerID"),  QStringLiteral("kiID"),         QStringLiteral("kiAufndat"),
        QStringLiteral("kiAufnvdat"),      QStringLiteral("kiAustrdat"),   QStringLiteral("kiKuendigungAm"),
        QStringLiteral("kiAbholer"),       QStringLiteral("kiName"),       QStringLiteral("kiVorname"),
        QStringLiteral("kiStrasse"),       QStringLiteral("kiPlz"),        QStringLiteral("kiWohnort"),
        QStringLiteral("kiPlzort"),        QStringLiteral("kiOrtsteil"),   QStringLiteral("kiGemeinde"),
        QStringLiteral("kiTelefon"),       QStringLiteral("kiGebdatum"),   QStringLiteral("kiGebort"),
        QStringLiteral("kiGeschlecht"),    QStringLiteral("kiKonfess"),    QStringLiteral("kiStaatsang"),
        QStringLiteral("kiDoppstaat"),     QStringLiteral("kiAllstaat"),   QStringLiteral("kiGehtallein"),
        QStringLiteral("kiBesueinr"),      QStringLiteral("kiGeschw1vn"),  QStringLiteral("kiGeschw2vn"),
        QStringLiteral("kiGeschw3vn"),     QStringLiteral("kiGeschw1gd"),  QStringLiteral("kiGeschw2gd"),
        QStringLiteral("kiGeschw3gd"),     QStringLiteral("kiWeitgeschw"), QStringLiteral("kiGruppe"),
        QStringLiteral("kiHAVname"),       QStringLiteral("kiHAStrasse"),  QStringLiteral("kiHAWohnort"),
        QStringLiteral("kiHAAnschrift"),   QStringLiteral("kiHATelefon"),  QStringLiteral("kiKrankkasse"),
        QStringLiteral("kiGesbesond"),     QStringLiteral("kiGeswastun"),  QStringLiteral("kiGesbeswas"),
        QStringLiteral("kiTetanus"),       QStringLiteral("kiBehbdat"),    QStringLiteral("kiBehindert"),
        QStringLiteral("kiSorgerecht"),    QStringLiteral("kiSymbol"),     QStringLiteral("ebName"),
        QStringLiteral("ebNameAnschrift"), QStringLiteral("ebAdresse"),    QStringLiteral("ebBriefanrede"),
        QStringLiteral("ebBankname"),      QStringLiteral("ebBlz"),        QStringLiteral("ebKontonr"),
        QStringLiteral("ebBic"),           QStringLiteral("ebIBAN"),       QStringLiteral("ebMandRef")};
    if (iskindertagespflege())
        names << QStringLiteral("ebQualifizierungszuschlag");
    names << QStringLiteral("ebBZEinrichtung") << QStringLiteral("ebBZEinrichtung2")
          << QStringLiteral("ebBZAnrede") << QStringLiteral("ebBZVname") << QStringLiteral("ebBZStrasse")
          << QStringLiteral("ebBZPlzort") << QStringLiteral("ebBZEMail");
    for (const char *g : {"eb1", "eb2"})
        for (const char *f :
             {"Bezug",  "Vname",     "Name",      "Vorname",  "Titel",     "Strasse",  "Plz",    "Wohnort",
              "Plzort", "Anschrift", "Ortsteil",  "Telefon",  "Teldienst", "Telmobil", "Fax",    "Email",
              "Beruf",  "Gebdatum",  "Staatsang", "Herkunft", "Gebland",   "Famstand", "Konfess"})
            names << QString::fromLatin1(g) + QString::fromLatin1(f);

    // Names listed here get dtoc() in place of alltrim(), which works on character values. A new
    // date field therefore has to be entered here as well as in the names above, spelled exactly
    // alike.
    static const QStringList dates{
        QStringLiteral("kiAufndat"),      QStringLiteral("kiAufnvdat"),  QStringLiteral("kiAustrdat"),
        QStringLiteral("kiKuendigungAm"), QStringLiteral("kiGebdatum"),  QStringLiteral("kiGeschw1gd"),
        QStringLiteral("kiGeschw2gd"),    QStringLiteral("kiGeschw3gd"), QStringLiteral("kiTetanus"),
        QStringLiteral("kiBehbdat"),      QStringLiteral("eb1Gebdatum"), QStringLiteral("eb2Gebdatum")};
    QStringList entries;
    for (const QString &n : names) {
        // Splits the name into object and field. The guardians' prefixes have three characters and
        // the others two: "eb1Vname" becomes "eb1.vname", while "ebBankname" becomes
        // "eb.bankname". A field added for eb must not begin with 1 or 2, or it would be taken for
        // a guardian's.
        const qsizetype split =
            n.startsWith(QStringLiteral("eb1")) || n.startsWith(QStringLiteral("eb2")) ? 3 : 2;
        const QString ref = n.left(split) + u'.' + n.mid(split).toLower();
        // The general rule, which the tests below replace where the field is named differently, is
        // not a character field, or is put together from several parts. A plain name keeps it:
        // "kiVorname" ends up as "kiVorname|alltrim(ki.vorname)".
        QString rule = QStringLiteral("alltrim(") + ref + u')';
        if (n == u"maEinrichtung")
            rule = QStringLiteral("alltrim(ma.einrichtng)");
        else if (n == u"maName")
            rule = QStringLiteral("alltrim(alltrim(ma.name) + ' ' + alltrim(ma.name2))");
        else if (n == u"kiID")
            rule = QStringLiteral("alltrim(str(ki.kindid))");
        else if (n == u"ebNameAnschrift")
            rule = QStringLiteral("alltrim(eb.nameanschr)");
        else if (dates.contains(n))
            rule = QStringLiteral("dtoc(") + ref + u')';
        else if (n == u"kiAbholer")
            rule = QStringLiteral("strtran(alltrim(ki.abholer), chr(13), ', ')");
        else if (n == u"kiAllstaat")
            rule = QStringLiteral(
                "alltrim(iif(empty(ki.doppstaat), ki.staatsang, alltrim(ki.staatsang) + ', ' + "
                "alltrim(ki.doppstaat)))");
        else if (n == u"kiGehtallein")
            rule = QStringLiteral("iif(ki.alleinheim, 'J', 'N')");
        else if (n == u"kiBehindert")
            rule = QStringLiteral("iif(ki.behbesch, 'J', 'N')");
        else if (n == u"kiWeitgeschw" || n == u"kiGesbesond" || n == u"kiGeswastun" || n == u"kiSorgerecht")
            rule = QStringLiteral("alltrim(strtran(") + ref + QStringLiteral(", chr(13), ' '))");
        else if (n == u"kiGesbeswas")
            rule = QStringLiteral("alltrim(strtran(ki.gesbesond, chr(13), ' ')) + chr(13) + "
                                  "alltrim(strtran(ki.geswastun, chr(13), ' '))");
        entries << n + u'|' + rule;
    }
    return entries.join(u';');
}

} // namespace kita
