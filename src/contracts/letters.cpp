/*
 * Prints the letters around a child's contract: fee notices, pre-notifications to payers, cover
 * letters, terminations and the measles vaccination sheet. The usual path is prepare(), then a
 * print job that runs through the pages once per copy, then closing the job. Text reaches the
 * pages through shared state, namely global objects such as eb, ki and adr and the variables
 * defined in the report. A payer or address must therefore be switched before the pages are
 * printed, and set again before the next letter relies on it. Failed reads are noted in
 * lreadfailed for the caller.
 */
#include "contracts/docmode.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "reports/xllreport.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/paths.h"

#include <QFileInfo>

namespace kita {

namespace {

// A missing object gives an empty string, so callers can put the result straight into a sentence
// or a property.
QString objectText(const char *object, const char *field)
{
    DataObject *o = globals().object(QString::fromLatin1(object));
    return o ? o->value(QString::fromLatin1(field)).toString().trimmed() : QString();
}

// The name goes through transformPath first, because callers pass template names beginning with
// %v, not finished paths.
bool templateExists(const QString &file)
{
    return QFileInfo::exists(transformPath(file));
}

} // namespace

// The result tells of failures only. When there is nothing to print it is still true as long as
// lreadfailed is unset; false means that a read failed or the notice date could not be stored.
// Notices printed before the failure stay printed.
bool bovertragsdruck::printbeitragsbescheid(qint64 nKindNr, const QDate &dBescheidDatum)
{
    nkindnr = nKindNr;
    dbescheiddatum = dBescheidDatum;
    if (cprintmode == u"DOC") {
        printwordform(*this);
        return true;
    }
    if (!prepare() || !lisbeitrag || !lisbuchung)
        return !lreadfailed;
    while (boVBuD->getnextbeitragsvereinbarung()) {
        // The pre-notifications take the place of the notice here, so the agreement's notice date
        // is not set either.
        if (ctype == u"B" && lprintbeitragsankuendigung) {
            printvorabankuendigungen();
            if (lreadfailed)
                return false;
            continue;
        }
        // A preview only shows the notice: the agreement keeps its notice date.
        if (!lpreview && !boVBuD->setbescheiddaten(dbescheiddatum))
            return false;
        // With a differing debtor address the same notice is printed twice, before and after the
        // address switch, each time as a print job of its own.
        if (boVD->labweichendeschuldneradresse && boVD->lbescheidjeschuldnerbeiabwadresse) {
            printbescheid();
            const qint64 adrnr =
                globals().object(QStringLiteral("eb"))
                    ? globals().object(QStringLiteral("eb"))->value(QStringLiteral("adrnr")).toInt()
                    : 0;
            // The letter's address follows the debtor it goes to.
            boVD->setalternativeschuldneradresse(adrnr, false);
            if (isstandardbriefformat())
                boVD->definereportvarsadress(ll());
            printbescheid();
            // The address is set once more, now with true, and the variables are defined again
            // before the loop goes on. Without this the next agreement would start with the
            // address chosen for the second letter.
            boVD->setalternativeschuldneradresse(adrnr, true);
            if (isstandardbriefformat())
                boVD->definereportvarsadress(ll());
        } else {
            printbescheid();
        }
    }
    return true;
}

void bovertragsdruck::printbescheid()
{
    xllreport &e = ll();
    openprintjob(true);
    // A copy count of zero or less still prints one copy. With 3, the whole set of pages runs
    // three times inside one job.
    for (int copy = 1; copy <= qMax(1, nexemplare); ++copy) {
        printrtfpage(QStringLiteral("GB"),
                     getbriefformattext(e, QStringLiteral("BEITRAGSBESCHEID"), QStringLiteral("brt-BV-S-BB"),
                                        QStringLiteral("BB"), QStringLiteral("brt-BV-GB")),
                     getvorlagedateiname(nbescheidformat));
        const QString one = QStringLiteral("%v\\bbrechtsbehelf1.rtf"),
                      two = QStringLiteral("%v\\bbrechtsbehelf2.rtf");
        // Both templates must exist, although one copy uses just one of them; if either is
        // missing, the page is left out. A bzanz of 2 picks the second template, while 1 or a
        // missing eb picks the first.
        if (templateExists(one) && templateExists(two)) {
            const bool several =
                globals().object(QStringLiteral("eb")) &&
                globals().object(QStringLiteral("eb"))->value(QStringLiteral("bzanz")).toInt() > 1;
            printrtfpage(QStringLiteral("GB"), QString(), several ? two : one, true);
        }
        printemptypageifneeded();
    }
    closeprintjob(true);
}

// Prints one pre-notification for each party that is a payer. Amounts, payer data and fee table
// are loaded for that party before its letter, because the letter reads the shared objects. A
// failed read ends the loop through lreadfailed, which the caller checks.
void bovertragsdruck::printvorabankuendigungen()
{
    bool printed = false;
    for (const char *party : {"B", "A", "W"}) {
        const QString p = QString::fromLatin1(party);
        if (!boVBuD->islszahler(p, false))
            continue;
        boVBuD->getbeitragbetraege(p);
        // A payer not read gets no pre-notification with empty fields; the reader told it.
        if (!boVBuD->getbeitragzahlerdaten(p) || !boVBuD->getbeitragtabelle()) {
            lreadfailed = true;
            return;
        }
        printvorabankuendigung();
        printed = true;
    }
    // The loop leaves the last party's data loaded. The overall amounts and party B are read
    // again, so that later code does not work with the data of A or W. If no letter was printed,
    // nothing was switched.
    if (printed) {
        boVBuD->getbeitragbetraege(QString());
        if (!boVBuD->getbeitragzahlerdaten(QStringLiteral("B")) || !boVBuD->getbeitragtabelle())
            lreadfailed = true;
    }
}

// Copies the payer from eb into adr, so the payer's data must have been loaded just before the
// call.
void bovertragsdruck::printvorabankuendigung()
{
    if (DataObject *adr = globals().object(QStringLiteral("adr"))) {
        adr->setProperty(QStringLiteral("anrede"), Value(objectText("eb", "bzanrede")));
        adr->setProperty(QStringLiteral("name"), Value(objectText("eb", "bzvname")));
        adr->setProperty(QStringLiteral("strasse"), Value(objectText("eb", "bzstrasse")));
        adr->setProperty(QStringLiteral("ort"), Value(objectText("eb", "bzplzort")));
    }
    xllreport &e = ll();
    openprintjob(true);
    for (int copy = 1; copy <= qMax(1, nexemplare); ++copy)
        printrtfpage(QStringLiteral("GB"),
                     getbriefformattext(e, QStringLiteral("BEITRAGSVORANK"), QStringLiteral("brt-BV-VA-MAIN"),
                                        QStringLiteral("BA"), QStringLiteral("brt-BV")),
                     getvorlagedateiname(QStringLiteral("%v\\beitragsankuendigung.rtf")));
    closeprintjob(true);
}

void bovertragsdruck::printbrief(const QString &cBodyKey, const QString &cFile, const QString &cBodyBand,
                                 const std::function<bool()> &ready)
{
    if (cprintmode == u"DOC") {
        printwordform(*this);
        return;
    }
    // ready runs after prepare(), so it can use the data loaded there, and before the job is
    // opened, so a refusal leaves no empty job behind. In DOC mode it is not called.
    if (!prepare() || (ready && !ready()))
        return;
    xllreport &e = ll();
    // The letter goes to the payer, as the notices do, whatever the letter format.
    if (!isstandardbriefformat())
        boVD->definereportvarsadress(e);
    openprintjob(true);
    for (int copy = 1; copy <= qMax(1, nexemplare); ++copy)
        if (lisbeitrag && lisbuchung)
            printrtfpage(
                QStringLiteral("AS"),
                getbriefformattext(e, cBodyKey, cBodyBand, QStringLiteral("BB"), QStringLiteral("brt-BV-GB")),
                getvorlagedateiname(cFile));
    closeprintjob(true);
}

void bovertragsdruck::printanschreiben(qint64 nKindNr)
{
    nkindnr = nKindNr;
    printbrief(QStringLiteral("VANSCHREIBEN"), QStringLiteral("%v\\vanschreiben.rtf"),
               QStringLiteral("brt-BV-S-AS"));
}

void bovertragsdruck::printkuendigung(qint64 nKindNr)
{
    nkindnr = nKindNr;
    // A termination without a text of its own prints the shipped termination, never the
    // cover letter.
    printbrief(QStringLiteral("VKUENDIGUNG"), QStringLiteral("%v\\vkuendigung.rtf"),
               QStringLiteral("brt-BV-S-KUEND"), [this] {
                   DataObject *ki = globals().object(QStringLiteral("ki"));
                   // An explicitly given termination date wins over the child's stored leaving
                   // date, which is used only when dkuendigungzum is invalid.
                   const QDate end = dkuendigungzum.isValid()
                                         ? dkuendigungzum
                                         : (ki ? ki->value(QStringLiteral("austrdat")).toDate() : QDate());
                   if (!end.isValid()) {
                       message(QStringLiteral("Für ") + objectText("ki", "kindname") +
                               QStringLiteral(" ist kein Vertragsende angegeben: es wird keine Kündigung "
                                              "gedruckt."));
                       return false;
                   }
                   // prepare() has already run at this point, so the chosen date is put into both
                   // the object and the report variable; otherwise the letter could show another
                   // date than the one checked above.
                   if (ki)
                       ki->setProperty(QStringLiteral("austrdat"), Value(end));
                   ll().definevar(QStringLiteral("ki.austrdat"), end.toString(QStringLiteral("dd.MM.yyyy")));
                   return true;
               });
}

void bovertragsdruck::printmasernimpfinfo(const QString &cMode, qint64 nRefId)
{
    lpreview = true;
    dunterzdatum = appContext().today();
    nkindnr = nRefId;
    if (openvertragsdruck(QStringLiteral("impfnachweis.lbl"), false, QStringLiteral("I"))) {
        // Mode K takes nRefId as a child and reads its contract data; any other mode takes it as
        // an address whose data stands in for a child's.
        const bool found = cMode == u"K" ? boVD->getvertragsdaten() : boVD->getadrdatenaskinddaten(nRefId);
        if (found) {
            xllreport &e = ll();
            openprintjob(true);
            boVD->definereportvars(e);
            setpagecount(2);
            static const char *const blocks[][2] = {{"RTF_MIBLOCK1", "brt-MI-BLOCK1"},
                                                    {"RTF_MIBLOCK2", "brt-MI-BLOCK2"},
                                                    {"RTF_MIBLOCK3", "brt-MI-BLOCK3"},
                                                    {"RTF_MIBLOCK4", "brt-MI-BLOCK4"},
                                                    {"RTF_MIHINWEIS", "brt-MI-HINWEIS"}};
            // The text blocks are defined as report variables before the pages that can refer to
            // them are printed.
            for (const auto &b : blocks)
                e.definertfvar(e.getrtftemplate(QString::fromLatin1(b[1])), QString(),
                               QString::fromLatin1(b[0]));
            for (int row : {40, 41})
                printrtfpage(boVBS->getbsseitenid(row), boVBS->getbsname(row), getvorlagedateiname(row),
                             false, true);
            closeprintjob(true);
        }
    }
    // This also runs when opening failed or no record was found.
    closevertragsdruck();
}

} // namespace kita
