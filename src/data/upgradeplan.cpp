#include "data/upgrade.h"

#include <QRegularExpression>

namespace kita {

namespace {

// The plans, one step per line, in the order they run:
//   add T col [type [width]] ...   adds missing columns, brings others to their width
//   fit T col ...                  brings the columns to type and width, adds them when missing
//   drop T col / rename T old new / droptable T
//   create T [T2 ...]              when T is missing: creates T and then each further missing table
//   exec T name                    a named statement of the program over T
//   number T col                   numbers the rows 1, 2, 3 ... in stored order
//   client T col                   writes the open client's number into every row
//   hook name                      a named conversion
//   validate file                  writes the container check into the file of the client folder
//   complete                       adds what the catalogue holds and the database lacks
// Modifiers: "with X" (only in the run in which step X changed its table; X is a
// column of the same table, "table.column", or "+table" for a creation),
// "existing" (the table existed before the run), "ifexists"/"ifmissing" (the
// column), "module:roster"/"module:invoices". Column types come from the catalogue;
// a type letter and width after a column name serve tables it does not hold.
const char *const kClientPlan = R"(
validate update-v.log
droptable anststat
droptable belstat
add gemeinde mnr
client gemeinde mnr with mnr
drop gemeinde mgmnr with mnr
add gemeinde sitzgem gemkz fadnr fadid objnr
add gruppe extgrunr typ
add grultg glvon glbis
add kind alleinheim
hook createBeitragsvorgaben with kind.alleinheim
add kind namenstag status extkindid kindid
number kind kindid with kindid
exec kind kindStatus
add kind famsprnd
add kind eihsgb12 eihsgb8 erzhsgb8 with famsprnd
add kind nachweisu mbnr
exec kind kindMbnr with mbnr
add kind wlwuneinr wlalteinr wlalt2einr wlvorleinr wlnotiz with mbnr
add kind wlstatus eihkoerpb eihgeistb gekinr aufnvrueck altid substatus nachwimpf nachwmimpf
add kind ismmelddat ismstatdat ismfrist ismstatus ismmoeglab ism1dat ism2dat ismzweifel ebe2020
add kind klid klupdated gebnotiz fdnr klguid klstatus
fit kind name vorname fname
add kind kuendigung
add mitarb mabid
number mitarb mabid with mabid
add mitarb stellung
add mitarb ausbildung with stellung
add mitarb mbnr persid bcolor ausbabsdat ordnr ausbabschl bemerkung nachwmimpf ismmelddat ismstatdat
add mitarb ismfrist ismstatus ismmoeglab ism1dat ism2dat ismzweifel klexport klid klupdated klguid
add mitarb klstatus fuehrzeugn
add gruppe archiv bcolor klexport klid klupdated klguid
fit gruppe bez
add dta ausfdatum
add zahlung laufid
fit adressen telefon
fit adressen fax with telefon
add adressen extadrid extadrpar
fit adressen extadrnr ifexists
add adressen extadrnr ifmissing
exec adressen extAdrNr with extadrnr
add adressen bic iban bzahler gebname gebort fachdienst bexpnr adrid
number adressen adrid with adrid
add adressen klguid klstatus klupdated smnr
fit adressen beruf
add adressen ehrenamtl ehrenamt email2 jugendamt sammelrec einrichtn2 praefix
fit adressen name vorname fname
add erzber alleinsorg klids klguid
add beitrart kostenst text
add beitrart steuerrel multiple multimode variabel abrart status with text
add beitrart faelligtag refbartnr typ bbereich kurzbez id barttyp bedingung berformel
add beitrsma ba6kst ba7kst abrart faelligtag id bbereich banknr
add adressen arbeitgeb
add adressen arbgeb with arbeitgeb
create sprache with adressen.arbeitgeb
add kindbetr fadnr
add kindbetr objnr janr with fadnr
hook convertFADandOBJNR with kindbetr.fadnr
create jugamt with kindbetr.fadnr
add kindbetr fadid
add jugamt fadid praefix adrnr
add belegung foerdja foerdnein krippenk keinunter3 art
add belegung bez panteil gemnr with art
create kijas with belegung.art
add belegung buzeitkat butage btmode zkmanu ferien mittagvpfl bulage klasse
add belegung schule with klasse
create schule with belegung.klasse
add belegung vorkurs vorschule vorschulk
exec belegung vorschulk with vorschulk
add belegung betrstd betrtage mbnr plsplitt fbezirk
exec belegung fbezirk with fbezirk
add belegung einschul
drop belegung vorzeinsch rueckstell with einschul
add belegung fixunter3 with einschul
hook updateDataToVersion619 with belegung.einschul
add belegung klassebez
exec belegung klassebez with klassebez
add belegung keinebzus
add kijas par
add termin fehlzeit azstunden
exec termin azstunden with azstunden
add termin urlaubtage
exec termin urlaubtage with urlaubtage
add termin fix storno expstatus oldterm subtyp extguid
add anstell ersatzkr nebenberuf
add anstell arbbereich with nebenberuf
add anstell arbzeitab2
add anstell arbbereic2 with arbzeitab2
add anstell mbnr1
add anstell mbnr2 mbnr3 mbstd2 mbstd3 with mbnr1
add anstell beginnmode endmode persbonus arbzeitb stathide
add bartbetr betragz12 betragz13 subtyp bbparent
hook updateLocalVersion4
create bpos blauf bbeleg bvorlage
hook updateDataToVersion5 with +bpos
add bpos bezahltam belegnr bmabz bmja bmwbz betragwbz ebetragwbz ebetragabz ebetragja
exec bpos ebetragja with ebetragja
add bpos bezahltbz bezahltabz bezahltwbz bezahltja
fit bpos menge
add bbeleg jabetvar bzobjnr abzobjnr jaobjnr abzvon abzbis wbznr wbzzahlart wbzfadnr wbzfadid
add bbeleg wbzobjnr wbzbetrag wbzanteil wbzinbp wbzvon wbzbis bzaz wbzaz abzaz jaaz bzsmnr abzsmnr
add bbeleg wbzsmnr buzeitkat bzbezahlt abzbezahlt wbzbezahlt jabezahlt bzstatus abzstatus wbzstatus
add bbeleg wbzzraus abzzraus jazraus bescheidam gemnr
add blauf bsmanr
add blauf expzahler existing
add blauf expdateien existing
create block
add block lproc
create gruki
hook updateDataToVersion6 with +gruki
add gruki bemerk
create zahleing
add zahleing status expdatum existing
create analyse anki anpe angb anjy
add anki kindname monpar
fit anki ferientage
add analyse mbnr mode protecuser
create sepa smandat szahlung
add smandat vletztels vorankuend prevsmnr existing
add szahlung e2eid existing
add szahlung blnr existing
add smandat gueltigbis
add sepa hashcode msgid lsart parentnr existing
add sepa dateien existing
create portal
add portal aendatext importstat importhash existing
fit portal extid portalid existing
add portal anonym kindname vertragab vertragbis gebdatum vgnr ursprung
add portal adrnr
create portalm
create archiv
fit archiv datei
create mailsent
add mailsent nachricht
create essenart
create essenbuc
create kindmff
create diensta module:roster
create dienstp module:roster
create dienstz module:roster
create dienstwt module:roster
add dienstwt typ dpnr module:roster
create vertrag
add vertrag anmeldung austrgrund
create funktion
add funktion typ
create mabfun
add mabfun typ
create rechnung module:invoices
add rechnung belegnr module:invoices
fit rechnung fadnr objnr module:invoices
create rechnblk module:invoices
add rechnblk mnr buzeitkat bgnr smnr blkbetrag az module:invoices
create rechnpos module:invoices
add rechnpos mnr module:invoices
create konfess
create stangeh
complete
hook giveKindIds
validate update-n.log
)";

const char *const kSystemPlan = R"(
add sysman plschueler N 4
add sysman dtamodus C 1 with plschueler
exec sysmgm groupOne with sysman.plschueler
exec sysuse groupOne with sysman.plschueler
add sysman extmanid C 10 extmanpar C 50 delmark C 1 einrnrkir C 12 stregio N 8 steinrnr N 6
add sysman sttrart C 2 strechtsf C 2 stinteg L stnurbeh L stbetrang L staehnli L steltini L
add sysman stogrustr L bereiche N 1 parentnr I status C 1 kname C 20 info1 M info2 M info3 M
add sysman info4 M info5 M kibigwkey C 200 zenthide L bezirk C 2 stzeitvon C 5 stzeitbis C 5
add sysman oeffntage N 1 plallg N 4 pl2mode C 1 sepaglid C 18 smandfrmt C 40 bcolor I
add sysman trgeschl C 1 beitrverf C 15 portalverf C 30 portalid C 25 mff L fixjahr C 4
add sysman behindfakt Y fzspar C 100 dsbeauftr M plintmode C 1 foerdnotiz M stmigeschl L
add sysman sstpar C 200 zielas Y gruppeid C 20
fit sysman einrichtng C 80
add sysman klid I klupdated D region C 50 betriebvon D betriebbis D klguid C 36 kindidvon I
add sysman kindidbis I traegernr I beitrmappe C 40 klprofil C 30
add sysman einrart C 1 baujahr N 4 betrjahr N 4 einrnummer C 20 webseite C 50 trname C 40
add sysman trname2 C 40 trstrasse C 40 trlkz C 3 trplz C 6 trort C 30 trtelefon C 40 trfax C 40
add sysman tremail C 80 transprech C 50 trvertr C 50 mitglieder N 4 zeiten M pludrei N 4
add sysman plregel N 4 plinteg N 4 plessen N 4 schlietage N 3
add sysmba sepaglid C 18 archiv L
fit sysmba kontoinh C 50
add sysuse dioezese C 1
hook addDioezesanID with sysuse.dioezese
add sysuse userpath C 200 kibigwkey C 200 telefon C 30 fax C 30 email M manbernr I lastlogin T
add sysuse lastlogout T lastpwch D pwtochange L
fit sysuse name C 40 pw C 82
add sysuse anldat T aendat T gettasks L
hook checkGroupRegion
add sysmpr defkey C 40
rename reg group grup
fit chlog type C 8
add chlog ref2key C 12
add mailtmpl tmpltype C 1
add tasks mgnr I
hook removeObsoleteTemplateTables
create sysblz
create statkiju
)";

bool isTypeToken(const QString &t)
{
    return t.size() == 1 && QStringLiteral("CNIMDTYLX").contains(t[0]);
}

} // namespace

QString UpgradeStep::label() const
{
    switch (op) {
    case Op::Add:
    case Op::Fit:
    case Op::Drop:
    case Op::Rename:
        return table + u'.' + column;
    case Op::Create:
        return u'+' + table;
    default:
        return QString();
    }
}

QList<UpgradeStep> parseUpgradePlan(const QString &text, QString *error)
{
    QList<UpgradeStep> plan;
    const QStringList lines = text.split(u'\n');
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const auto bad = [&](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("Zeile %1: %2").arg(line).arg(why);
        return QList<UpgradeStep>();
    };
    for (int n = 0; n < lines.size(); ++n) {
        QStringList tok = lines[n].trimmed().split(blanks, Qt::SkipEmptyParts);
        if (tok.isEmpty() || tok[0].startsWith(u'#'))
            continue;
        UpgradeStep base;
        base.line = n + 1;
        // Modifiers from the end of the line.
        QStringList words;
        for (int i = 1; i < tok.size(); ++i) {
            const QString &t = tok[i];
            if (t == u"with" && i + 1 < tok.size()) {
                base.with = tok[++i];
            } else if (t == u"existing") {
                base.existing = true;
            } else if (t == u"ifexists") {
                base.ifColumnExists = true;
            } else if (t == u"ifmissing") {
                base.ifColumnMissing = true;
            } else if (t.startsWith(u"module:")) {
                base.module = t.mid(7);
            } else {
                words << t;
            }
        }
        const QString op = tok[0];
        const auto need = [&](int count) { return words.size() >= count; };
        if (op == u"complete") {
            base.op = UpgradeStep::Op::Complete;
            plan << base;
            continue;
        }
        if (op == u"hook" || op == u"validate") {
            if (!need(1))
                return bad(base.line, QStringLiteral("Name fehlt"));
            base.op = op == u"hook" ? UpgradeStep::Op::Hook : UpgradeStep::Op::Validate;
            base.column = words[0];
            plan << base;
            continue;
        }
        if (!need(1))
            return bad(base.line, QStringLiteral("Tabelle fehlt"));
        base.table = words.takeFirst().toLower();
        if (!base.with.isEmpty() && !base.with.contains(u'.') && !base.with.startsWith(u'+'))
            base.with = base.table + u'.' + base.with.toLower();
        if (op == u"droptable") {
            base.op = UpgradeStep::Op::DropTable;
            plan << base;
        } else if (op == u"create") {
            base.op = UpgradeStep::Op::Create;
            base.tables << base.table;
            for (const QString &w : words)
                base.tables << w.toLower();
            plan << base;
        } else if (op == u"rename") {
            if (!need(2))
                return bad(base.line, QStringLiteral("Spalten fehlen"));
            base.op = UpgradeStep::Op::Rename;
            base.column = words[0].toLower();
            base.argument = words[1].toLower();
            plan << base;
        } else if (op == u"exec" || op == u"number" || op == u"client") {
            if (!need(1))
                return bad(base.line, QStringLiteral("Name fehlt"));
            base.op = op == u"exec"     ? UpgradeStep::Op::Exec
                      : op == u"number" ? UpgradeStep::Op::Number
                                        : UpgradeStep::Op::ClientNumber;
            base.column = op == u"exec" ? words[0] : words[0].toLower();
            plan << base;
        } else if (op == u"add" || op == u"fit" || op == u"drop") {
            base.op = op == u"add"   ? UpgradeStep::Op::Add
                      : op == u"fit" ? UpgradeStep::Op::Fit
                                     : UpgradeStep::Op::Drop;
            if (words.isEmpty())
                return bad(base.line, QStringLiteral("Spalte fehlt"));
            for (int i = 0; i < words.size(); ++i) {
                if (isTypeToken(words[i]) || words[i].at(0).isDigit())
                    return bad(base.line, QStringLiteral("Typ ohne Spalte: ") + words[i]);
                UpgradeStep s = base;
                s.column = words[i].toLower();
                if (i + 1 < words.size() && isTypeToken(words[i + 1])) {
                    s.type = words[++i].at(0);
                    if (i + 1 < words.size() && words[i + 1].at(0).isDigit())
                        s.width = words[++i].toInt();
                }
                plan << s;
            }
        } else {
            return bad(base.line, QStringLiteral("Unbekannter Schritt: ") + op);
        }
    }
    if (error)
        error->clear();
    return plan;
}

const QList<UpgradeStep> &clientUpgradePlan()
{
    static const QList<UpgradeStep> plan = parseUpgradePlan(QString::fromUtf8(kClientPlan));
    return plan;
}

const QList<UpgradeStep> &systemUpgradePlan()
{
    static const QList<UpgradeStep> plan = parseUpgradePlan(QString::fromUtf8(kSystemPlan));
    return plan;
}

} // namespace kita
