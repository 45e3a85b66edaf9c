#include "imports/windiva.h"

#include "children/childbos.h"
#include "data/datareader.h"
#include "data/xibanvalidator.h"
#include "fees/bobarten.h"
#include "fees/feelookups.h"
#include "imports/baseimportconverter.h"
#include "imports/importmatch.h"
#include "sepa/smandat.h"
#include "util/options.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

namespace {

// The child's features and the columns that say "Ja" to them.
const struct
{
    int column;
    const char *feature;
} kFeatures[] = {{175, "Erlaubnis Zusammenarbeit mit Schulen"},
                 {177, "Entfernung Zecken"},
                 {179, "Untersuchung Läuse und Nissen"},
                 {181, "Nutzung öffentlicher Verkehrsmittel"},
                 {183, "Entfernung Bienenstachel"},
                 {189, "Fotoerlaubnis allgemein"},
                 {191, "Fotos in der Einrichtung"},
                 {193, "Fotos für Portfolio"}};

// The numbered columns of the children export that must hold a date when filled.
const int kDateCells[] = {134, 142, 143, 148, 149};

// A facility name from the export: the quoted list separators, quotes and commas gone.
QString cleanedFacility(QString text)
{
    text.remove(QStringLiteral("\", \"")).remove(u'"').remove(u',');
    return text.trimmed();
}

// The first number of a text (digits with "," or "." as decimal mark) as a whole
// booking-time category; -1 when the text has none.
int firstCategory(const QString &text)
{
    static const QRegularExpression num(QStringLiteral("\\d+([.,]\\d+)?"));
    const QRegularExpressionMatch m = num.match(text);
    if (!m.hasMatch())
        return -1;
    return int(QString(m.captured(0)).replace(u',', u'.').toDouble());
}

} // namespace

QString diWinDiva::getEinrichtung(const QString &mode) const
{
    if (mode == u"1,2") {
        const QString both =
            (getField("EINRICHTUNG_NAME1") + QStringLiteral(", ") + getField("EINRICHTUNG_NAME2")).trimmed();
        return both == u"," ? QString() : both;
    }
    if (mode == u"P")
        return cleanedFacility(getField("ARBEITSVERTRAG_EINRICHTUNG"));
    return cleanedFacility(getField("EINRICHTUNG_NAME1"));
}

bool diWinDiva::openImport(const QString &file, int columns, Column keyField)
{
    nmaxcols = columns;
    cimpfile = file;
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    if (!defineFields(1, keyField)) {
        protocol.lines
            << QStringLiteral("Die Datei '%1' enthält keine Spalte %2.").arg(file, keyField.text());
        closeDocument();
        return false;
    }
    ndatarow = 2;
    return true;
}

bool diWinDiva::importFile(const QString &file)
{
    protocol = ImportProtocol(ImportNoun::kinder());
    if (!openImport(file, 450, "EINRICHTUNG_NUMMER"))
        return false;
    // Only the facility's number is required: any other column the export lacks reads as empty.
    if (const QString missing = missingColumnsLineOf(kWinDivaChildColumns); !missing.isEmpty())
        protocol.lines << missing;
    importBlocks("KIND_NAME", ceinrichtungmode, [this](const QString &facility) {
        m_facility = facility;
        importKinder(facility);
    });
    closeDocument();
    return true;
}

void diWinDiva::importBlocks(Column nameField, const QString &mode,
                             const std::function<void(const QString &facility)> &block)
{
    FacilityBlocks blocks;
    blocks.more = [&] { return !getField(nameField).isEmpty() && !getEinrichtung(mode).isEmpty(); };
    blocks.facility = [&] { return getEinrichtung(mode); };
    // What was written stays; the rest of the file is not read.
    blocks.activate = setMandantWithName;
    blocks.notFound = QStringLiteral("Zeile %1: Einrichtung '%2' nicht gefunden!");
    blocks.block = block;
    runFacilityBlocks(*this, protocol, blocks);
}

void diWinDiva::getBaseKindDaten()
{
    m_cur = RowValues();
    const int month = int(getCellNum(ndatarow, 1));
    const int year = int(getCellNum(ndatarow, 2));
    m_cur.changed = QDate(year, month, 1);
    m_cur.name = getCell(ndatarow, 123);
    m_cur.vorname = getCell(ndatarow, 124);
    m_cur.gebdatum = getCellDate(ndatarow, 134);
    m_cur.aufndat = getCellDate(ndatarow, 148);
    m_cur.austrdat = getCellDate(ndatarow, 149);
    m_cur.gruppe = getCell(ndatarow, 153);
    m_cur.belegung = getField("KIND_BELEGUNG");
    m_cur.behindert = m_cur.belegung.contains(QStringLiteral("Behinderung"));
    m_cur.schulkind = m_cur.belegung.contains(QStringLiteral("Schulkind"));
    m_cur.unter3 = m_cur.belegung.contains(QStringLiteral("bis unter 3"));
    m_cur.migration = m_cur.belegung.contains(QStringLiteral("Migration"));
    m_cur.zeitkat = firstCategory(getRunTimeField(cbetreuungszeitfield));
    m_cur.beitragvon = getCellDate(ndatarow, 142);
    m_cur.beitragbis = getCellDate(ndatarow, 143);
}

bool diWinDiva::isNewKind() const
{
    return !m_havePrev || m_cur.name != m_prev.name || m_cur.vorname != m_prev.vorname ||
           m_cur.gebdatum != m_prev.gebdatum;
}

void diWinDiva::importKinder(const QString &facility)
{
    {
        ReadFailuresToldByCaller told;
        nbsmanr = getNrOfStandardBeitragsSchema();
    }
    // Every child of the facility gets its own mandate, also when siblings share a payer.
    opt::sepamandatjekind.set(Value(true));
    m_havePrev = false;
    m_skipChild = m_existingChild = false;
    nkindnr = ngemnr = ngknr = nbenr = 0;
    m_prevIdent[0].clear();
    m_prevIdent[1].clear();
    m_prevAdr[0] = m_prevAdr[1] = 0;
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder der Einrichtung '%1' importieren").arg(facility);
    setup.table = QStringLiteral("kind");
    ImportRows rows(protocol, setup);
    rows.progress = progress;
    // The facility's fee types are written in the run of its children, so that they stand
    // or fall with them.
    if (!rows.start())
        protocol.lines << QStringLiteral("Zeile %1: %2").arg(ndatarow).arg(rows.error());
    else
        runUnit(rows.run(), [&](RowUnit &unit) {
            if (!addBeitragsArtenOfMandant(unit, facility))
                protocol.lines << QStringLiteral("Keine Beitragsdaten für %1 definiert!").arg(facility);
            return true;
        });
    // The children the rows look for, read once for the facility instead of every row
    // reading the client's children of its names again.
    m_children.reset();
    if (auto names = std::make_shared<ImportChildNames>(); names->load())
        m_children = names;
    // Every agreement a row makes reads the client's fee types, and every row looks for its
    // town, codes, attributes and office: read once for the facility's rows, which change no
    // fee type (the facility's were written just before) and whose own records the lookups
    // find.
    FeeTypesOfRun feeTypes;
    ImportRunLookups lookups;
    // What a refused row had set up is undone with it.
    QString identBefore[2];
    qint64 adrBefore[2] = {0, 0};
    qint64 gkBefore = 0, beBefore = 0;
    bool newChild = false;
    rows.sheetRows(
        *this, [this] { return !getField("KIND_NAME").isEmpty(); },
        [this] { return getEinrichtung(ceinrichtungmode); },
        [&] {
            ImportRows::SheetRow row;
            getBaseKindDaten();
            for (const int c : kDateCells)
                if (!getCell(ndatarow, c).isEmpty() && !getCellDate(ndatarow, c).isValid())
                    row.check = QStringLiteral("Spalte %1 '%2' ist kein gültiges Datum")
                                    .arg(c)
                                    .arg(getCell(ndatarow, c));
            if (!m_cur.changed.isValid())
                row.check = QStringLiteral("Monat '%1' und Jahr '%2' der Spalten 1 und 2 ergeben kein Datum")
                                .arg(getCell(ndatarow, 1), getCell(ndatarow, 2));
            if (!rows.started())
                row.check = rows.error();
            else if (!nbsmanr)
                row.check = QStringLiteral("Die Beitragsschemen des Mandanten konnten nicht gelesen werden");
            newChild = isNewKind();
            identBefore[0] = m_prevIdent[0];
            identBefore[1] = m_prevIdent[1];
            adrBefore[0] = m_prevAdr[0];
            adrBefore[1] = m_prevAdr[1];
            gkBefore = ngknr;
            beBefore = nbenr;
            // A child the client has already (a second run over the file, or the child's
            // rows in a second block) is not created again: its rows are passed over.
            if (newChild) {
                const std::optional<bool> existing = row.check.isEmpty() ? existingChild() : false;
                // Children not read are none the row's child may be made anew beside.
                if (!existing)
                    row.check = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
                m_existingChild = existing == true;
            }
            if (newChild && m_existingChild)
                protocol.lines << QStringLiteral(
                                      "Zeile %1 (%2, %3): das Kind ist schon im Mandanten, seine Zeilen "
                                      "werden nicht noch einmal übernommen.")
                                      .arg(ndatarow)
                                      .arg(m_cur.name, m_cur.vorname);
            row.who = m_cur.name + QStringLiteral(", ") + m_cur.vorname;
            row.unitBody = [this](RowUnit &unit, QString &why, RowResult &result) {
                bool created = false, changed = false;
                const bool ok = m_existingChild || importRow(unit, why, created, changed);
                result = created ? RowResult::Created : changed ? RowResult::Updated : RowResult::Unchanged;
                return ok;
            };
            row.undo = [&] {
                if (newChild)
                    m_skipChild = true;
                m_prevIdent[0] = identBefore[0];
                m_prevIdent[1] = identBefore[1];
                m_prevAdr[0] = adrBefore[0];
                m_prevAdr[1] = adrBefore[1];
                ngknr = gkBefore;
                nbenr = beBefore;
                if (m_children)
                    m_children->undo();
                lookups.undo();
            };
            row.done = [this](bool written) {
                m_prev = m_cur;
                m_havePrev = true;
                if (written && m_children)
                    m_children->keep();
            };
            return row;
        });
    rows.finish();
    m_children.reset();
}

std::optional<bool> diWinDiva::existingChild() const
{
    // The names by their keys, the same on either store; without a birth date any child of
    // those names.
    const bool born = m_cur.gebdatum.isValid();
    if (m_children)
        return m_children->find(m_cur.name, m_cur.vorname, m_cur.gebdatum) > 0;
    const std::optional<QList<qint64>> found = keysByNames(
        QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
        {QStringLiteral("k.name"), QStringLiteral("k.vorname")}, {m_cur.name, m_cur.vorname},
        born ? QStringLiteral("k.gebdatum = ?") : QString(), born ? Params{Value(m_cur.gebdatum)} : Params{});
    if (!found)
        return std::nullopt;
    return !found->isEmpty();
}

bool diWinDiva::importRow(RowUnit &unit, QString &why, bool &created, bool &changed)
{
    if (!isNewKind()) {
        if (m_skipChild) {
            why = QStringLiteral("das Kind der vorigen Zeilen wurde nicht angelegt");
            return false;
        }
        if (m_cur.gruppe != m_prev.gruppe) {
            if (!addGruppe(unit, m_cur.gruppe, m_cur.changed, why))
                return false;
            changed = true;
        }
        if (m_cur.zeitkat != m_prev.zeitkat || m_cur.behindert != m_prev.behindert ||
            m_cur.schulkind != m_prev.schulkind || m_cur.unter3 != m_prev.unter3 ||
            m_cur.migration != m_prev.migration) {
            if (!addBuchung(unit, m_cur.changed, why))
                return false;
            changed = true;
        }
        if (m_cur.beitragvon != m_prev.beitragvon || m_cur.beitragbis != m_prev.beitragbis) {
            bool ok = true;
            addBeitrag(unit, m_firstPayer, m_firstMandate, m_cur.schulkind, ok, why);
            if (!ok)
                return false;
            changed = true;
        }
        return true;
    }
    m_skipChild = false;
    if (!addKind(unit, why))
        return false;
    created = true;
    if (!addGruppe(unit, m_cur.gruppe, m_cur.changed, why) || !addBuchung(unit, m_cur.changed, why))
        return false;

    // Payer and co-liable person; a person of the previous child is used again.
    const QString prefixes[2] = {QStringLiteral("BEITRAGSZAHLER"), QStringLiteral("MITHAFTER")};
    QString ident[2];
    qint64 adr[2] = {0, 0};
    qint64 mandate = 0;
    for (int i = 0; i < 2; ++i) {
        ident[i] = getAdressIdentStr(prefixes[i]);
        if (ident[i].isEmpty())
            continue;
        qint64 known = 0;
        if (ident[i] == m_prevIdent[i])
            known = m_prevAdr[i];
        else if (ident[i] == m_prevIdent[1 - i])
            known = m_prevAdr[1 - i];
        adr[i] = addEB(unit, known, prefixes[i], i == 0, why);
        if (!adr[i])
            return false;
        if (i == 0)
            mandate = addMandat(unit, adr[0]);
    }
    for (int i = 0; i < 2; ++i) {
        m_prevIdent[i] = ident[i];
        m_prevAdr[i] = adr[i];
    }
    m_firstPayer = adr[0];
    m_firstMandate = mandate;

    bool ok = true;
    const QString remarks = addBeitrag(unit, adr[0], mandate, m_cur.schulkind, ok, why);
    if (!ok)
        return false;
    if (!remarks.isEmpty()) {
        Imported<bokind> kind;
        if (!kind.read(Value(nkindnr)))
            return false;
        kind.ds.set(QStringLiteral("gebnotiz"), Value(remarks));
        if (!unit.write(kind)) {
            why = kind.geterror();
            return false;
        }
    }
    return true;
}

bool diWinDiva::addKind(RowUnit &unit, QString &why)
{
    nkindnr = ngemnr = ngknr = nbenr = 0;
    Imported<bokind> kind;
    if (!kind.new_()) {
        why = kind.geterror();
        return false;
    }
    const auto cell = [this](int c) { return getCell(ndatarow, c); };
    setHaushaltKontaktFelder();
    const struct
    {
        const char *field;
        QString value;
        int column;
    } texts[] = {
        {"name", m_cur.name, 123},    {"vorname", m_cur.vorname, 124},
        {"strasse", cell(125), 125},  {"plz", cell(126), 126},
        {"lkz", cell(127), 127},      {"wohnort", cell(128), 128},
        {"ortsteil", cell(131), 131}, {"gebort", cell(141), 141},
        {"telefon", m_kindTel, 0},    {"sprache", joined({cell(161), cell(162)}, QStringLiteral(", ")), 161}};
    for (const auto &t : texts)
        if (!putImportText(kind, QString::fromLatin1(t.field), t.value,
                           t.column ? QStringLiteral("Spalte %1").arg(t.column)
                                    : QStringLiteral("Telefon des Haushalts"),
                           why))
            return false;
    kind.ds.set(QStringLiteral("gebdatum"), Value(m_cur.gebdatum));
    const QString sex = cell(163);
    if (!sex.isEmpty() && xBaseImportConverter::getGeschlecht(sex).isEmpty()) {
        why = QStringLiteral("Spalte 163 '%1' ist kein bekanntes Geschlecht").arg(sex);
        return false;
    }
    kind.ds.set(QStringLiteral("geschlecht"), Value(xBaseImportConverter::getGeschlecht(sex)));
    const struct
    {
        const char *field, *dataId, *table;
        int column;
    } codes[] = {{"staatsang", "st", "stangeh", 159},
                 {"doppstaat", "st", "stangeh", 160},
                 {"konfess", "ko", "konfess", 164}};
    for (const auto &c : codes) {
        bool found = false;
        const std::optional<QString> code =
            importCodeOf(QString::fromLatin1(c.dataId), QString::fromLatin1(c.table), cell(c.column), &found);
        if (!code) {
            why = importCodesUnread(QString::fromLatin1(c.table));
            return false;
        }
        if (!found) {
            why = QStringLiteral("Spalte %1 '%2' ist nicht bekannt").arg(c.column).arg(cell(c.column));
            return false;
        }
        kind.ds.set(QString::fromLatin1(c.field), Value(*code));
    }
    ngemnr = xBaseImportConverter::getGemeinde(unit, cell(128), cell(126));
    kind.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    kind.ds.set(QStringLiteral("anmdat"), Value(m_cur.aufndat));
    kind.ds.set(QStringLiteral("aufndat"), Value(m_cur.aufndat));
    kind.ds.set(QStringLiteral("austrdat"), Value(m_cur.austrdat));
    kind.ds.set(QStringLiteral("status"), Value(QStringLiteral("+")));
    kind.ds.set(QStringLiteral("abholer"), Value(getAbholer()));
    QString features;
    for (const auto &f : kFeatures)
        if (cell(f.column) == u"Ja") {
            const QString name = QString::fromUtf8(f.feature);
            findOrCreateByName(unit, QStringLiteral("mm"), QStringLiteral("merkmal"), QStringLiteral("bez"),
                               name);
            features += u';' + name;
        }
    if (!features.isEmpty())
        kind.ds.set(QStringLiteral("merkmale"), Value(features + u';'));
    // The export says only that a proof of measles protection was shown, not which one:
    // the flag is taken over, the kind of proof is left for the facility to enter.
    const bool measles = cell(185) == u"Ja";
    kind.ds.set(QStringLiteral("nachwmimpf"), Value(measles));
    if (measles)
        protocol.lines << QStringLiteral("Zeile %1 (%2, %3): Masernschutz-Nachweis übernommen, die Art des "
                                         "Nachweises ist noch einzutragen.")
                              .arg(ndatarow)
                              .arg(m_cur.name, m_cur.vorname);
    kind.ds.set(QStringLiteral("nachweisu"), Value(cell(187) == u"Ja"));
    if (!unit.write(kind)) {
        why = kind.geterror();
        return false;
    }
    nkindnr = kind.getkey().toInt();
    if (m_children)
        m_children->note(kind);
    return nkindnr > 0;
}

void diWinDiva::setHaushaltKontaktFelder()
{
    m_kindTel.clear();
    m_mutterTel.clear();
    m_vaterTel.clear();
    m_mutterMobil.clear();
    m_vaterMobil.clear();
    m_mutterDienst.clear();
    m_vaterDienst.clear();
    m_email1.clear();
    m_email2.clear();
    const auto add = [](QString &to, const QString &v) {
        to = to.isEmpty() ? v : to + QStringLiteral(", ") + v;
    };
    for (int n = 1; n <= 10; ++n) {
        const std::optional<Column> kindColumn = Column::named(QStringLiteral("Haushalt_TEL%1_ART").arg(n));
        const std::optional<Column> valueColumn = Column::named(QStringLiteral("Haushalt_TEL%1_TEXT").arg(n));
        const QString kind = kindColumn ? getField(*kindColumn) : QString();
        const QString value = valueColumn ? getField(*valueColumn) : QString();
        if (value.isEmpty())
            continue;
        if (m_kindTel.isEmpty() && kind != u"E-Mail")
            m_kindTel = value.trimmed();
        if (kind == u"Privat") {
            add(m_vaterTel, value);
            add(m_mutterTel, value);
        } else if (kind == u"Handy Vater") {
            add(m_vaterMobil, value);
        } else if (kind == u"Handy Mutter") {
            add(m_mutterMobil, value);
        } else if (kind == u"Dienstlich Vater") {
            add(m_vaterDienst, value);
        } else if (kind == u"Dienstlich Mutter") {
            add(m_mutterDienst, value);
        } else if (kind == u"E-Mail") {
            if (m_email1.isEmpty())
                m_email1 = value;
            else if (m_email2.isEmpty())
                m_email2 = value;
        }
    }
}

QString diWinDiva::getAbholer() const
{
    QStringList entries;
    for (const int first : {194, 197, 200}) {
        const QString surname = getCell(ndatarow, first);
        const QString firstName = getCell(ndatarow, first + 1);
        const QString phone = getCell(ndatarow, first + 2);
        if (surname.isEmpty() && firstName.isEmpty() && phone.isEmpty())
            continue;
        entries << joined({firstName, surname}, QStringLiteral(" ")) + QStringLiteral("||") + phone;
    }
    return entries.isEmpty() ? QString() : u'#' + entries.join(u'#');
}

QString diWinDiva::getAdressIdentStr(const QString &prefix) const
{
    const auto f = [&](const char *s) {
        const std::optional<Column> c = Column::named(prefix + u'_' + QLatin1String(s));
        return c ? getField(*c) : QString();
    };
    const QString who = joined({joined({f("ANREDE"), f("TITEL")}, QStringLiteral(" ")),
                                joined({f("NAME1"), f("NAME2")}, QStringLiteral(" "))},
                               QStringLiteral(" "));
    return joined({who, f("STRASSE"), joined({f("PLZORT"), f("ORT")}, QStringLiteral(" "))},
                  QStringLiteral(", "));
}

qint64 diWinDiva::addEB(RowUnit &unit, qint64 adrnr, const QString &prefix, bool payer, QString &why)
{
    const QString p = prefix + u'_';
    const auto column = [&](const QString &s) { return Column::named(p + s); };
    const auto f = [&](const QString &s) {
        const std::optional<Column> c = column(s);
        return c ? getField(*c) : QString();
    };
    const auto born = [&] {
        const std::optional<Column> c = column(QStringLiteral("GEBDATUM"));
        return c ? getDateField(*c) : QDate();
    };
    QString rel = f(QStringLiteral("PERSONENROLLE"));
    if (!adrnr) {
        Imported<boadresse> a;
        a.in(unit).cadrtype = QStringLiteral("E");
        if (!a.new_()) {
            why = a.geterror();
            return 0;
        }
        const bool mother = f(QStringLiteral("ANREDE")) == u"Frau";
        if (rel.isEmpty())
            rel = mother ? QStringLiteral("Mutter") : QStringLiteral("Vater");
        const QString telnum = (mother ? m_mutterDienst : m_vaterDienst) +
                               ((mother ? m_mutterMobil : m_vaterMobil).isEmpty()
                                    ? QString()
                                    : u'|' + (mother ? m_mutterMobil : m_vaterMobil));
        const struct
        {
            const char *field;
            QString value;
            const char *column;
        } cols[] = {{"anrede", f(QStringLiteral("ANREDE")), "ANREDE"},
                    {"titel", f(QStringLiteral("TITEL")), "TITEL"},
                    {"name", f(QStringLiteral("NAME1")), "NAME1"},
                    {"vorname", f(QStringLiteral("NAME2")), "NAME2"},
                    {"strasse", f(QStringLiteral("STRASSE")), "STRASSE"},
                    {"lkz", f(QStringLiteral("LK")), "LK"},
                    {"plz", f(QStringLiteral("PLZORT")), "PLZORT"},
                    {"wohnort", f(QStringLiteral("ORT")), "ORT"},
                    {"ortsteil", f(QStringLiteral("ORTSTEIL")), "ORTSTEIL"},
                    {"telefon", mother ? m_mutterTel : m_vaterTel, "TEL"},
                    {"telnum", telnum, "TEL"},
                    {"email", mother ? m_email1 : m_email2, "EMAIL"}};
        for (const auto &c : cols)
            if (!putImportText(a, QString::fromLatin1(c.field), c.value, p + QString::fromLatin1(c.column),
                               why))
                return 0;
        a.ds.set(QStringLiteral("erzber"), Value(true));
        const QString bornText = f(QStringLiteral("GEBDATUM"));
        if (!bornText.isEmpty() && !born().isValid()) {
            why = QStringLiteral("%1GEBDATUM '%2' ist kein gültiges Datum").arg(p, bornText);
            return 0;
        }
        a.ds.set(QStringLiteral("gebdatum"), Value(born()));
        if (!putImportCode(a, QStringLiteral("konfess"), QStringLiteral("ko"), QStringLiteral("konfess"),
                           p + QStringLiteral("RELIGION"), *this, why) ||
            !putImportCode(a, QStringLiteral("staatsang"), QStringLiteral("st"), QStringLiteral("stangeh"),
                           p + QStringLiteral("NATIONALIÄT"), *this, why))
            return 0;
        // The program keeps no table of family states to take the column's text by.
        if (!f(QStringLiteral("FAMILIENSTAND")).isEmpty())
            protocol.lines << QStringLiteral("Zeile %1: %2FAMILIENSTAND '%3' wird nicht übernommen.")
                                  .arg(ndatarow)
                                  .arg(p, f(QStringLiteral("FAMILIENSTAND")));
        if (payer) {
            static const QRegularExpression nonDigit(QStringLiteral("\\D"));
            const QString digits = getCell(ndatarow, 145).remove(nonDigit);
            a.ds.set(QStringLiteral("extadrnr"), Value(digits.isEmpty() ? qint64(0) : digits.toLongLong()));
            // Bank data: IBAN, BIC and bank code without blanks; the validator fills a
            // missing BIC and bank name from the IBAN.
            const QString iban = f(QStringLiteral("IBAN")).remove(u' ').toUpper();
            QString bic = f(QStringLiteral("BIC")).remove(u' ');
            const QString blz = f(QStringLiteral("BLZ")).remove(u' ');
            const QString konto = f(QStringLiteral("KONTONR"));
            QString bank = f(QStringLiteral("BANKNAME"));
            if (!iban.isEmpty() || (!blz.isEmpty() && !konto.isEmpty())) {
                if (!iban.isEmpty()) {
                    xIBANValidator v;
                    const QString found = v.getBICOfIBAN(iban);
                    if (bic.isEmpty())
                        bic = found;
                    if (bank.isEmpty())
                        bank = v.cbankname;
                }
                const struct
                {
                    const char *field;
                    QString value;
                    const char *column;
                } bankCols[] = {{"iban", iban, "IBAN"},
                                {"bic", bic, "BIC"},
                                {"blz", blz, "BLZ"},
                                {"kontonr", konto, "KONTONR"},
                                {"bankname", bank, "BANKNAME"},
                                {"kontoinh", f(QStringLiteral("KONTOINHABER")), "KONTOINHABER"}};
                for (const auto &c : bankCols)
                    if (!putImportText(a, QString::fromLatin1(c.field), c.value,
                                       p + QString::fromLatin1(c.column), why))
                        return 0;
            }
        }
        if (!unit.write(a)) {
            why = a.geterror();
            return 0;
        }
        adrnr = a.getkey().toInt();
    } else if (rel.isEmpty()) {
        boadresse a;
        if (a.read(Value(adrnr)))
            rel = a.ds.value(QStringLiteral("anrede")).toString().trimmed() == u"Frau"
                      ? QStringLiteral("Mutter")
                      : QStringLiteral("Vater");
    }
    if (adrnr <= 0)
        return 0;
    Imported<boerzber> e;
    if (!e.new_(Value(nkindnr))) {
        why = e.geterror();
        return 0;
    }
    e.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    e.ds.set(QStringLiteral("adrnr"), Value(adrnr));
    e.ds.set(QStringLiteral("erzber"), Value(true));
    e.ds.set(QStringLiteral("beitrzahl"), Value(payer));
    if (!putImportText(e, QStringLiteral("bezzukind"), rel, p + QStringLiteral("PERSONENROLLE"), why))
        return 0;
    if (!unit.write(e)) {
        why = e.geterror();
        return 0;
    }
    return adrnr;
}

qint64 diWinDiva::addMandat(RowUnit &, qint64 adrnr)
{
    const QString ref = getField("BEITRAGSZAHLER_MANDATSREFERENZ");
    if (ref.isEmpty() || adrnr <= 0)
        return 0;
    boadresse a;
    if (!a.read(Value(adrnr)) || a.ds.value(QStringLiteral("iban")).toString().trimmed().isEmpty())
        return 0;
    xsepamandat m;
    const QDate signed_ = getDateField("BEITRAGSZAHLER_MANDATSUNTERSCHRIFT");
    m.dmandategueltigab = signed_.isValid() ? signed_ : dstandardab;
    m.cmandatart = QStringLiteral("W");
    m.cextmandatsreferenz = ref;
    m.lincludefad = false;
    return m.createmandat(adrnr, nkindnr, false, true);
}

bool diWinDiva::addGruppe(RowUnit &unit, const QString &group, const QDate &from, QString &why)
{
    if (group.trimmed().isEmpty())
        return true;
    if (ngknr > 0) {
        Imported<bogruki> last;
        if (!last.read(Value(ngknr)))
            return false;
        last.ds.set(QStringLiteral("gkbis"), Value(from.addDays(-1)));
        if (!unit.write(last)) {
            why = last.geterror();
            return false;
        }
    }
    const qint64 gr =
        findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"), QStringLiteral("bez"), group,
                           {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
    if (!gr) {
        why = QStringLiteral("Gruppe '%1' konnte nicht angelegt werden").arg(group);
        return false;
    }
    Imported<bogruki> gk;
    if (!gk.new_(Value(nkindnr)))
        return false;
    gk.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    gk.ds.set(QStringLiteral("grunr"), Value(gr));
    gk.ds.set(QStringLiteral("gkvon"), Value(from));
    gk.ds.set(QStringLiteral("gkbis"), Value(m_cur.austrdat));
    gk.ds.set(QStringLiteral("typ"), Value(QStringLiteral("1")));
    if (!unit.write(gk)) {
        why = gk.geterror();
        return false;
    }
    ngknr = gk.getkey().toInt();
    return true;
}

bool diWinDiva::addBuchung(RowUnit &unit, const QDate &from, QString &why)
{
    if (nbenr > 0) {
        Imported<bobelegung> last;
        if (!last.read(Value(nbenr)))
            return false;
        last.ds.set(QStringLiteral("belbis"), Value(from.addDays(-1)));
        if (!unit.write(last)) {
            why = last.geterror();
            return false;
        }
        nbenr = 0;
    }
    if (m_cur.belegung.isEmpty())
        return true;
    Imported<bobelegung> be;
    if (!be.new_(Value(nkindnr)))
        return false;
    QString text;
    if (cbuchungsbezfield) {
        text = getField(*cbuchungsbezfield);
    } else {
        text = getField("BETREUUNGSZEIT_TEXT");
        text.replace(QStringLiteral("über"), QStringLiteral(">")).remove(QStringLiteral("incl. "));
    }
    be.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    be.ds.set(QStringLiteral("art"), Value(QStringLiteral("0"))); // a regular booking
    be.ds.set(QStringLiteral("belvon"), Value(from));
    be.ds.set(QStringLiteral("belbis"), Value(m_cur.austrdat));
    if (!putImportText(be, QStringLiteral("bez"), joined({text, m_cur.belegung}, QStringLiteral(", ")),
                       QStringLiteral("Buchungstext"), why))
        return false;
    if (m_cur.zeitkat >= 0) {
        be.ds.set(QStringLiteral("buzeitkat"), Value(qint64(m_cur.zeitkat)));
        be.ds.set(QStringLiteral("zkmanu"), Value(true));
    }
    be.ds.set(QStringLiteral("gemnr"), Value(ngemnr));
    be.ds.set(QStringLiteral("migration"), Value(m_cur.migration));
    be.ds.set(QStringLiteral("behindert"), Value(m_cur.behindert));
    be.ds.set(QStringLiteral("krippenk"), Value(m_cur.unter3));
    be.ds.set(QStringLiteral("schulkind"), Value(m_cur.schulkind));
    be.ds.set(QStringLiteral("mittagvpfl"), Value(isEssen()));
    if (!unit.write(be)) {
        why = be.geterror();
        return false;
    }
    nbenr = be.getkey().toInt();
    return true;
}

bool diWinDiva::isEssen() const
{
    if (!m_fees)
        return false;
    for (const RunTimeColumn &col : m_fees->mealColumns())
        if (getRunTimeNumField(col) > 0)
            return true;
    return false;
}

} // namespace kita
