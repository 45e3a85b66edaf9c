/*
 * Builds, loads and saves the analysis that one engine object holds, leaving the reading of lines
 * and the sums to its other methods. A build sets the year, empties the state, reads children and
 * then staff under a running protocol, and only then writes; a load lays a model's rows over those
 * of the actual-figures analysis. Steps are chained so that the first failure stops the rest and
 * its reason stays in cerror. Saving a model additionally needs the lock whose key m_lockkey
 * remembers. The year has to be set before the state is emptied, because the staff data are
 * initialised with it.
 */
#include "analysis/analyseabrechnung.h"

#include "analysis/analysisstore.h"
#include "data/connection.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "funding/abrechnungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kitajahr.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QRegularExpression>

namespace kita {

boanalyseabrechnung::boanalyseabrechnung()
    : boAbrD(std::make_unique<boextabrechnungsdaten>()), bd(std::make_unique<boanalysebelegungsdaten>()),
      FD(std::make_unique<bofoerderdaten>()), m_lock(std::make_unique<xlock>())
{
    // The raw pointers set below borrow objects reached through boAbrD, so they are valid only
    // while boAbrD lives and are not deleted here. bd and FD are linked to the same objects and so
    // work on the same factors and settlement data.
    boAbrD->lnostatus = true;
    ad = boAbrD->ad.get();
    DP = boAbrD->DP.get();
    okj = boAbrD->okj;
    obf = boAbrD->obf;
    bd->obf = obf;
    FD->boada = boAbrD.get();
    // The staff lines carry their twelve months in analysis order.
    ad->lanalysemodell = true;
}

boanalyseabrechnung::~boanalyseabrechnung()
{
    // The lock goes first, while m_lock still exists; a model left open would otherwise stay
    // locked after the engine is gone.
    freemodellsperre();
    FD->boada = nullptr;
    bd->obf = nullptr;
    okj = nullptr;
    obf = nullptr;
    ad = nullptr;
    DP = nullptr;
}

void boanalyseabrechnung::initanalysedaten()
{
    // New data: the next computation is a whole one.
    m_stand.reset();
    // Lines and their count are reset together, since loops elsewhere run up to nkindercount and
    // index akibu with it.
    akibu.clear();
    nkindercount = 0;
    apersonal.clear();
    // Without a year or mode the staff data start as 2010 and "B", so an engine not yet set up can
    // be emptied too; nabrjahr and cabrmode themselves stay unchanged.
    ad->initkitajahr(nabrjahr > 0 ? nabrjahr : 2010, cabrmode.isEmpty() ? QStringLiteral("B") : cabrmode);
    for (auto &r : aebetrag)
        r.fill(Money());
    for (auto &r : aebhoch)
        r.fill(Money());
    for (auto &r : afbetrag)
        r.fill(Money());
    for (auto &r : akb)
        r.fill(0.0);
    oangb.initdata();
    oangb.lactive = false;
    oangb.nidnr = 0;
    oangb.liststand = false;
    asollas.fill(0.0);
    asollfkq.fill(0.0);
    afoerdrl.fill(QString());
    cerror.clear();
}

// Creates the analysis without any lines and returns its number, which the callers need to store
// rows under it. 0 means failure, with the store's reason copied to cerror.
qint64 boanalyseabrechnung::createanalyse(const QString &cart)
{
    AnalysisStore store;
    const qint64 annr =
        store.createAnalysis(cart.isEmpty() ? QStringLiteral("I") : cart,
                             cabrmode.isEmpty() ? QStringLiteral("B") : cabrmode, appContext().today());
    if (annr == 0)
        cerror = store.cerror;
    return annr;
}

bool boanalyseabrechnung::storeist(qint64 annr)
{
    // Lines, staff, projection and fee table land together or not at all.
    Connection *c = tableConnection(QStringLiteral("analyse"));
    if (!c) {
        cerror = QStringLiteral("Die Analysetabellen sind nicht erreichbar.");
        return false;
    }
    Transaction t(*c, Connection::TransactionMode::Immediate);
    // The edition decides which staff save runs, and the same flag decides below whether the fee
    // projection is read and saved at all.
    const bool lumo = engineopt::flag(opt::llumo);
    if (!savebuchungsdaten(annr) || !(lumo ? savepersonallumodaten(annr) : savepersonaldaten(annr)))
        return false;
    // Where budgets are kept the fee projection is frozen with the analysis.
    if (lumo && (!getbeitragshochrechnung() || !savebeitragshochrechnung(annr)))
        return false;
    // Comes last of the writing steps; like those before it, a failure returns before the commit.
    if (!getbeitragskalkulation(annr))
        return false;
    if (!t.commit()) {
        cerror = QStringLiteral("Die Analyse konnte nicht gespeichert werden: %1").arg(c->lastError());
        return false;
    }
    return true;
}

qint64 boanalyseabrechnung::createistanalyse(int njahr)
{
    // cabrmode is not a parameter here: the value already set on the engine is used, unlike in
    // createleeranalyse.
    nabrjahr = njahr;
    DP->nabrjahr = njahr;
    initanalysedaten();
    // The data are read first: a reading that fails leaves no analysis behind.
    const bool read = getabrechnungsdaten();
    if (!read) {
        showprotokoll();
        return 0;
    }
    Connection *c = tableConnection(QStringLiteral("analyse"));
    if (!c) {
        cerror = QStringLiteral("Die Analysetabellen sind nicht erreichbar.");
        return 0;
    }
    // Opened before the analysis is created, so that its creation and the rows of storeist depend
    // on one commit; storeist opens its own transaction inside this one.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    const qint64 annr = createanalyse(QStringLiteral("I"));
    if (annr == 0 || !storeist(annr) || !t.commit()) {
        if (cerror.isEmpty())
            cerror = QStringLiteral("Die Analyse konnte nicht gespeichert werden.");
        MsgErr(cerror);
        return 0;
    }
    // The analysis is stored by now. Problems that did not stop the reading, such as a year
    // without children, are still shown to the user.
    if (lprotokollfehler)
        showprotokoll();
    return annr;
}

qint64 boanalyseabrechnung::createleeranalyse(int njahr, const QString &mode)
{
    nabrjahr = njahr;
    DP->nabrjahr = njahr;
    // Set before initanalysedaten and createanalyse because both use the mode.
    cabrmode = mode.isEmpty() ? QStringLiteral("B") : mode;
    initanalysedaten();
    const qint64 annr = createanalyse(QStringLiteral("I"));
    calcbeitragssummen();
    return annr;
}

bool boanalyseabrechnung::createtempanalyse(int njahr)
{
    nabrjahr = njahr;
    DP->nabrjahr = njahr;
    initanalysedaten();
    // No message is shown on this path; the caller finds the reason in cerror and the protocol,
    // whereas a failed fee reading below is reported at once.
    if (!getabrechnungsdaten())
        return false;
    // Fees that cannot be read give the figures no projection of none.
    if (!getbeitragshochrechnung()) {
        MsgErr(cerror);
        return false;
    }
    return true;
}

bool boanalyseabrechnung::loadanalyse(qint64 nannr, qint64 nistnr)
{
    // The year is not a parameter: the caller must have set nabrjahr before loading.
    DP->nabrjahr = nabrjahr;
    initanalysedaten();
    // nistnr supplies the full lines and nannr only a model's differences, so each model reading
    // must follow its base reading. With nannr 0 the actual-figures analysis is loaded alone.
    bool ok = readbuchungsdaten(nistnr);
    if (ok && nannr > 0)
        ok = readmodellbuchungsdaten(nannr);
    ok = ok && readpersonaldaten(nistnr);
    if (ok && nannr > 0)
        ok = readmodellpersonaldaten(nannr);
    ok = ok && readbeitragshochrechnung(nistnr);
    if (ok) {
        // The actual-figures analysis alone shows its own fee table.
        readbeitragsdaten(nannr > 0 ? nannr : nistnr);
        ok = oangb.cerror.isEmpty();
        if (!ok)
            cerror = oangb.cerror;
    }
    if (ok && nannr > 0)
        ok = readsollas(nannr);
    // Runs after a failed load too, so the fee sums match whatever lines and fee table are in
    // memory.
    calcbeitragssummen();
    return ok;
}

QString boanalyseabrechnung::modellsperrkey(qint64 nannr) const
{
    return QStringLiteral("ANALYSEMODELL") + QString::number(nannr);
}

bool boanalyseabrechnung::setmodellsperre(qint64 nannr)
{
    const QString key = modellsperrkey(nannr);
    if (m_lockkey == key)
        return true;
    // An engine holds one model at a time. The previous lock is given up before the new one is
    // tried, so after a refusal neither is held.
    freemodellsperre();
    if (!m_lock->set(key, QStringLiteral("Das Analysemodell kann nicht gesperrt werden."), true)) {
        cerror =
            m_lock->clockkey.isEmpty()
                ? QStringLiteral("Das Analysemodell kann nicht gesperrt werden.")
                : lockHeldText(QStringLiteral("Das Analysemodell wird gerade bearbeitet. Änderungen können "
                                              "erst gespeichert werden, wenn es dort geschlossen ist."),
                               *m_lock);
        return false;
    }
    m_lockkey = key;
    return true;
}

void boanalyseabrechnung::freemodellsperre()
{
    if (m_lockkey.isEmpty())
        return;
    // The key is cleared after the release, which makes a second call, such as the one from the
    // destructor, do nothing.
    m_lock->free(m_lockkey);
    m_lockkey.clear();
}

bool boanalyseabrechnung::writeanalyse(qint64 nannr)
{
    // A save while another user has the model open would silently replace that user's
    // changes (or be replaced by them): the save takes the model's lock for its own
    // duration unless this engine holds it already.
    const bool held = m_lockkey == modellsperrkey(nannr);
    if (!held && !setmodellsperre(nannr)) {
        MsgErr(cerror);
        return false;
    }
    bool ok = false;
    if (Connection *c = tableConnection(QStringLiteral("analyse"))) {
        // The transaction ends with this block, before the lock is released below, so nobody can
        // take the model while its rows are still uncommitted.
        Transaction t(*c, Connection::TransactionMode::Immediate);
        ok = savemodellbuchungsdaten(nannr) && savemodellpersonaldaten(nannr) &&
             savemodellbeitragsdaten(nannr) && writesollas(nannr);
        if (ok && !t.commit()) {
            cerror =
                QStringLiteral("Das Analysemodell konnte nicht gespeichert werden: %1").arg(c->lastError());
            ok = false;
        }
    } else {
        cerror = QStringLiteral("Die Analysetabellen sind nicht erreichbar.");
    }
    if (!held)
        freemodellsperre();
    // Reported only after a lock taken for this save is released, so an open message does not keep
    // others out.
    if (!ok)
        MsgErr(cerror);
    return ok;
}

bool boanalyseabrechnung::hasintegrativmonate() const
{
    // A month counts only above 2: exactly 2 in every month gives false, a single month with 3
    // gives true. Months beyond the gathered rows are skipped.
    for (int m = ad->nabrbegmon; m <= ad->nabrendmon; ++m)
        if (size_t(m) < bd->akinder.size() && bd->akinder[size_t(m)][KiCol::Integrativ] > 2)
            return true;
    return false;
}

int boanalyseabrechnung::getschliesstageplus(int njahr)
{
    return okj->getschliesstageplus(njahr);
}

// ---- protocol ----

void boanalyseabrechnung::startprotokoll()
{
    cprotokoll.clear();
    lprotokollfehler = false;
    m_protokollopen = true;
}

void boanalyseabrechnung::protokoll(const QString &html)
{
    // The page head is written with the first message, so an empty cprotokoll means that nothing
    // was reported; endprotokoll and showprotokoll rely on this.
    if (cprotokoll.isEmpty())
        cprotokoll =
            QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                           "charset=utf-8\">\r\n<title>Informationen zu den ermittelten Daten</title>\r\n"
                           "<style type=\"text/css\">.red {color: red;}</style>\r\n</head>\r\n<body>\r\n"
                           "<H2>Informationen zu den ermittelten Daten</H2>\r\n");
    cprotokoll += html.trimmed() + QStringLiteral("\r\n");
}

void boanalyseabrechnung::protokollfehler(const QString &html)
{
    lprotokollfehler = true;
    protokoll(html);
}

void boanalyseabrechnung::endprotokoll()
{
    if (m_protokollopen && !cprotokoll.isEmpty())
        cprotokoll += QStringLiteral("</body>\r\n</html>\r\n");
    m_protokollopen = false;
}

void boanalyseabrechnung::showprotokoll() const
{
    if (cprotokoll.isEmpty())
        return;
    // The page as plain text: paragraphs and line breaks become lines.
    QString t = cprotokoll;
    // The head goes as a whole because stripping tags alone would leave the title and style text
    // in the output. The dot must match line ends, as the head spans several lines.
    t.remove(
        QRegularExpression(QStringLiteral("<head>.*</head>"), QRegularExpression::DotMatchesEverythingOption |
                                                                  QRegularExpression::CaseInsensitiveOption));
    // Source line ends go before the markup is turned into "\n", so only markup decides where a
    // line breaks.
    t.remove(QStringLiteral("\r\n"));
    // A paragraph starts a line too: a check written without one keeps to its own line.
    t.replace(QRegularExpression(QStringLiteral("<br\\s*/?>|<p\\b[^>]*>|</p>|</h2>"),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("\n"));
    // Tags are stripped before entities are decoded; otherwise an escaped "&lt;b&gt;" in a message
    // would be taken for a tag and vanish.
    t.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // Decoded last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded a second time to
    // "<".
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // Neighbouring paragraphs leave blank lines: "</p><p>" becomes two breaks. Those are dropped
    // here.
    QStringList lines;
    for (const QString &l : t.split(u'\n'))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    if (appContext().silent())
        appContext().silentLog(lines.join(u'\n'));
    else
        prompter().showProtocolText(QStringLiteral("Informationen zu den ermittelten Daten"),
                                    lines.join(u'\n'));
}

bool boanalyseabrechnung::getabrechnungsdaten()
{
    startprotokoll();
    m_lesefehler = false;
    // Staff are read only when children were found. Finding none is a protocol error but not by
    // itself a failed reading: the result depends on m_lesefehler alone.
    if (getbuchungsdaten())
        getpersonaldaten();
    else
        protokollfehler(
            QStringLiteral("<p>Es konnten keine aktiven Kinder und zugehörigen Belegungen ermittelt "
                           "werden.</p>"));
    endprotokoll();
    // The general text is only a fallback and does not replace a more precise reason already in
    // cerror.
    if (m_lesefehler && cerror.isEmpty())
        cerror = QStringLiteral("Die Daten der Einrichtung konnten nicht vollständig ermittelt werden.");
    return !m_lesefehler;
}

} // namespace kita
