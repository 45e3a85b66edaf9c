/*
 * An input for a six-digit facility number and its eight-digit region, checked against the
 * definition tables stateiba and komm of the open session. Loading through setds and typing both
 * end in check, which finds the number in the directory, accepts it as a possible new one or
 * rejects it, and sets region, info text and mark to match. A region typed by hand goes through
 * getregio first, which leaves cregio, cplz and cort behind for check to show. getds writes both
 * boxes back as numbers.
 */
#include "ui/forms/statregio.h"

#include "data/connection.h"
#include "data/session.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace kita {

namespace {

// The open connection when the definitions hold the table, else nullptr: nothing is found.
Connection *definitions(const QString &table)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return nullptr;
    Connection &c = s->connection();
    return c.tableExists(table, QString::fromLatin1(Session::kSystemSchema)) ? &c : nullptr;
}

QString sysTable(const char *name)
{
    return QString::fromLatin1(Session::kSystemSchema) + u'.' + QString::fromLatin1(name);
}

// The first row of a query on a definition table, empty when there is none.
QList<Value> firstRow(const char *table, const QString &sql, const Params &params)
{
    Connection *c = definitions(QString::fromLatin1(table));
    QueryResult r;
    // A closed session, a missing table, a failed query and an empty result all come back as an
    // empty list; callers cannot tell them apart and treat each as not found.
    if (!c || !c->query(sql, params, r) || r.rows.isEmpty())
        return {};
    return r.rows.first();
}

bool hasRows(const char *table)
{
    // A missing table gives an empty list, whose value(0) is a default Value and counts as 0, so
    // it is the same as an empty table.
    return firstRow(table, QStringLiteral("SELECT COUNT(*) FROM ") + sysTable(table), {}).value(0).toInt() >
           0;
}

bool digitsOnly(const QString &text)
{
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return !text.isEmpty();
}

// n counts from 1, and a position beyond the list gives an empty string, so short data needs no
// length check.
QString item(const QStringList &items, int n)
{
    return items.value(n - 1).trimmed();
}

// Parts joined by the separator, the empty ones and their separators left out.
QString joined(const QStringList &parts, const QString &sep)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(sep);
}

QPixmap markPixmap(bool ok)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined content; without the fill the corners around the circle could
    // show anything.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(ok ? QColor(0, 150, 0) : QColor(200, 0, 0));
    g.drawEllipse(1, 1, 14, 14);
    g.setPen(QPen(Qt::white, 2));
    if (ok) {
        g.drawLine(4, 8, 7, 11);
        g.drawLine(7, 11, 12, 5);
    } else {
        g.drawLine(5, 5, 11, 11);
        g.drawLine(11, 5, 5, 11);
    }
    return p;
}

QLineEdit *digitsBox(const QString &name, int digits, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // The pattern starts at 0 digits because QLineEdit sends editingFinished only for input its
    // validator accepts: an emptied or partly filled box must still reach the checks.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), e));
    e->setMaxLength(digits);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(digits + 2, u'0')) + 12);
    return e;
}

} // namespace

txtstatregio::txtstatregio(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("txtstatregio"));
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    txtEinrNr = digitsBox(QStringLiteral("txtEinrNr"), 6, this);
    txtEinrNr->setToolTip(QStringLiteral("Statistische Einrichtungsnummer"));
    txtRegio = digitsBox(QStringLiteral("txtRegio"), 8, this);
    txtRegio->setToolTip(QStringLiteral("Regionalangabe"));
    txtRegio->setEnabled(false);
    txtEinrInfo = new QLineEdit(this);
    txtEinrInfo->setObjectName(QStringLiteral("txtEinrInfo"));
    txtEinrInfo->setEnabled(false);
    imgeinrnr = new QLabel(this);
    imgeinrnr->setObjectName(QStringLiteral("imgeinrnr"));
    imgeinrnr->setFixedSize(16, 16);
    imgeinrnr->hide();
    auto *lblNr = new QLabel(QStringLiteral("Statistische Einrichtungsnummer"), this);
    lblNr->setObjectName(QStringLiteral("lblEinrNr"));
    lblNr->setBuddy(txtEinrNr);
    auto *lblRegio = new QLabel(QStringLiteral("Regionalangabe"), this);
    lblRegio->setObjectName(QStringLiteral("lblRegio"));
    lblRegio->setBuddy(txtRegio);
    g->addWidget(lblNr, 0, 0);
    g->addWidget(txtEinrNr, 0, 1);
    g->addWidget(imgeinrnr, 0, 2);
    g->addWidget(txtEinrInfo, 0, 3);
    g->addWidget(lblRegio, 1, 0);
    g->addWidget(txtRegio, 1, 1);
    g->setColumnStretch(3, 1);

    // A check runs once per changed entry: its message takes the focus, which must not
    // start it again.
    connect(txtEinrNr, &QLineEdit::editingFinished, this, [this] {
        // setText resets the modified flag, so text set by code starts no check; only the user's
        // typing does.
        if (!txtEinrNr->isModified())
            return;
        txtEinrNr->setModified(false);
        validateeinrichtungsnummer(txtEinrNr->text(), true, true);
        if (changed)
            changed();
    });
    connect(txtRegio, &QLineEdit::editingFinished, this, [this] {
        if (!txtRegio->isModified())
            return;
        txtRegio->setModified(false);
        validateregio(txtRegio->text());
        if (changed)
            changed();
    });
}

void txtstatregio::setds(const QString &dsid, const Record &record)
{
    cdsid = dsid;
    // The region has to be in its box before the check, which reads it there when the directory
    // lacks the number. The padding restores leading zeros lost in the numeric fields: 1234
    // becomes "001234" as a facility number.
    txtRegio->setText(
        QString::number(record.value(QStringLiteral("stregio")).toInt()).rightJustified(8, u'0'));
    txtEinrNr->setText(
        QString::number(record.value(QStringLiteral("steinrnr")).toInt()).rightJustified(6, u'0'));
    validateeinrichtung(false);
}

void txtstatregio::getds(const QString &, Record &record) const
{
    // An empty box is stored as 0, since toLongLong gives 0 for text that is no number.
    record.set(QStringLiteral("steinrnr"), Value(txtEinrNr->text().trimmed().toLongLong()));
    record.set(QStringLiteral("stregio"), Value(txtRegio->text().trimmed().toLongLong()));
}

bool txtstatregio::validateeinrichtung(bool messages, const QString &number)
{
    return check(messages, number, Check::Stored);
}

bool txtstatregio::validateeinrichtungsnummer(const QString &number, bool changed, bool messages)
{
    // Only a changed entry with messages allowed may lead to the question about manual entry. The
    // parameter changed hides the member callback of that name here.
    return check(messages, number, changed && messages ? Check::Offer : Check::Typed);
}

bool txtstatregio::check(bool messages, const QString &number, Check how)
{
    txtRegio->setEnabled(false);
    mark(QString());
    // A null number means the text in the box, while an empty one that is not null is checked as
    // empty. Other characters than digits are dropped before padding: "12-34" is looked up as
    // "001234".
    const QString typed = number.isNull() ? txtEinrNr->text() : number;
    QString digits;
    for (const QChar ch : typed)
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    if (typed.trimmed().isEmpty()) {
        clearregio();
        return true;
    }
    const QString nr = digits.rightJustified(6, u'0');
    const QList<Value> row = firstRow("stateiba",
                                      QStringLiteral("SELECT regio, einrdata FROM ") + sysTable("stateiba") +
                                          QStringLiteral(" WHERE einrnr = ?"),
                                      {Value(nr)});
    if (!row.isEmpty()) {
        // The directory wins over whatever region stood in the box, and the region stays locked,
        // as it was set at the start.
        txtRegio->setText(row.value(0).toString().trimmed());
        seteinrinfo(row.value(1).toString());
        txtEinrNr->setText(nr);
        mark(QStringLiteral("ok.gif"));
        return true;
    }
    if (validvareinrnr(nr)) {
        if (how == Check::Offer) {
            const bool manual = MsgYesNo(QStringLiteral(
                "Sie haben eine unbekannte Einrichtungsnummer angegeben!\n\nWenn Ihre Einrichtung "
                "erst vor kurzem eröffnet wurde, fehlt diese möglicherweise noch im "
                "Statistikverzeichnis. Sie können in diesem Fall die Angaben manuell ergänzen. "
                "Achten Sie darauf, die Einrichtungsnummer und die Regionummer korrekt "
                "einzutragen. Die Angaben finden Sie im Anschreiben des Statistischen "
                "Landesamtes zur Statistik der Kinder- und Jugendhilfe. Die Regionummer "
                "entspricht dabei den ersten 8 Ziffern der Identnummer.\n\nWollen Sie die "
                "Angaben jetzt manuell ergänzen?"));
            // The old region belonged to another number, so it goes whatever the answer. After a
            // yes the result is true although the region is still missing; its own editingFinished
            // then runs validateregio. After a no the number is emptied as well.
            clearregio();
            if (!manual) {
                txtEinrNr->clear();
                return false;
            }
            txtRegio->setEnabled(true);
            txtRegio->setFocus();
            return true;
        }
        // Loaded or checked again, a region entered by hand stays open to correction.
        txtRegio->setEnabled(how == Check::Stored);
        // getregio also rewrites the region box and fills cplz and cort. The text built from them
        // puts them at positions 5 and 6, where seteinrinfo looks for them; positions 2 to 4 stay
        // empty.
        if (getregio(txtRegio->text())) {
            seteinrinfo(QStringLiteral("manuell erfasste Einrichtungsnummer||||") + cplz + u'|' + cort);
            return true;
        }
        clearregio();
        mark(QStringLiteral("bad.gif"));
        if (messages)
            MsgInfo(QStringLiteral("Sie haben eine unbekannte Regionummer eingegeben!"));
        return false;
    }
    clearregio();
    mark(QStringLiteral("bad.gif"));
    if (messages)
        MsgInfo(QStringLiteral("Sie haben eine unbekannte statistische Einrichtungsnummer eingegeben!"));
    return false;
}

bool txtstatregio::validvareinrnr(const QString &number)
{
    const qint64 value = number.trimmed().toLongLong();
    if (value <= 0)
        return false;
    // The directory's numbers are six digits with leading zeros: the text's maximum is
    // the numeric one.
    const QList<Value> row =
        firstRow("stateiba", QStringLiteral("SELECT MAX(einrnr) FROM ") + sysTable("stateiba"), {});
    const qint64 highest = row.isEmpty() ? 0 : row.value(0).toString().trimmed().toLongLong();
    // Leaves room for numbers newer than the directory: with 95210 as the highest the limit is
    // 96210, so 96209 passes and 96210 does not, unless an earlier call or the starting value set
    // a higher limit. The limit never goes down.
    nmaxeinrichtungsnummer = std::max(highest + 1000, nmaxeinrichtungsnummer);
    // Without a directory no number can be told from a new one.
    return value < nmaxeinrichtungsnummer || !hasRows("stateiba");
}

bool txtstatregio::getregio(const QString &text)
{
    const QString t = text.trimmed();
    QString regio, part;
    // Six digits get "09" in front, eight are taken whole: "123456" and "09123456" both give the
    // region "09123456" and the part "123456". With any other length regio stays empty and the
    // lookup is skipped.
    if (t.size() == 6 && digitsOnly(t)) {
        regio = QStringLiteral("09") + t;
        part = t;
    } else if (t.size() == 8 && digitsOnly(t)) {
        regio = t;
        part = t.mid(2);
    }
    cregio.clear();
    cplz.clear();
    cort.clear();
    if (!regio.isEmpty()) {
        const QList<Value> dir = firstRow("stateiba",
                                          QStringLiteral("SELECT einrdata FROM ") + sysTable("stateiba") +
                                              QStringLiteral(" WHERE regio = ?"),
                                          {Value(regio)});
        if (!dir.isEmpty()) {
            const QStringList items = dir.value(0).toString().split(u'|');
            cplz = item(items, 5);
            cort = item(items, 6);
            cregio = regio;
        } else {
            // The key ends with the municipality part; the part holds digits only.
            const QList<Value> komm = firstRow("komm",
                                               QStringLiteral("SELECT plz, ort FROM ") + sysTable("komm") +
                                                   QStringLiteral(" WHERE TRIM(gemkz) LIKE ? ORDER BY gemkz"),
                                               {Value(u'%' + part)});
            // If several keys end with the part, the lowest gemkz supplies postcode and town, by
            // the query's order.
            if (!komm.isEmpty()) {
                cplz = komm.value(0).toString().trimmed();
                cort = komm.value(1).toString().trimmed();
                cregio = regio;
            } else if (!hasRows("stateiba") && !hasRows("komm")) {
                // An installation without either directory cannot check a region: it is
                // taken as typed.
                cregio = regio;
            }
        }
    }
    // The box ends up with the full eight digits or, when nothing was found, empty.
    txtRegio->setText(cregio);
    return !cregio.isEmpty();
}

bool txtstatregio::validateregio(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty() && !getregio(t)) {
        // With the wrong region gone, the quiet check brings back the directory's region if the
        // number is known there, else it sets the bad mark. This is done before the message, so
        // the boxes are already consistent behind it.
        txtRegio->clear();
        validateeinrichtung(false);
        MsgInfo(QStringLiteral("Die angegebene Regio-Nummer '") + t + QStringLiteral("' existiert nicht!"));
        return false;
    }
    return validateeinrichtung(false);
}

void txtstatregio::seteinrinfo(const QString &data)
{
    // "A|B|C|D|E|F" gives the text "A B, F, D" and the tooltip lines "A B", "D" and "E F"; the
    // third item is not shown. joined drops blank parts, so no stray commas appear.
    const QStringList items = data.split(u'|');
    const QString name = joined({item(items, 1), item(items, 2)}, QStringLiteral(" "));
    txtEinrInfo->setText(joined({name, item(items, 6), item(items, 4)}, QStringLiteral(", ")));
    QStringList tip{name};
    if (!item(items, 4).isEmpty())
        tip << item(items, 4);
    const QString town = joined({item(items, 5), item(items, 6)}, QStringLiteral(" "));
    if (!town.isEmpty())
        tip << town;
    // The first line break stays even without a name.
    txtEinrInfo->setToolTip(tip.size() == 1 ? name + u'\n' : tip.join(u'\n'));
}

void txtstatregio::mark(const QString &picture)
{
    // The name is only a key: "ok.gif" paints the tick, any other non-empty name the cross, and an
    // empty one hides the label.
    cpicture = picture;
    if (picture.isEmpty()) {
        imgeinrnr->hide();
        return;
    }
    imgeinrnr->setPixmap(markPixmap(picture == u"ok.gif"));
    imgeinrnr->show();
}

void txtstatregio::clearregio()
{
    // Number, mark and the enabled state of the region box are left alone; callers set those
    // themselves.
    txtRegio->clear();
    txtEinrInfo->clear();
    txtEinrInfo->setToolTip(QString());
}

} // namespace kita
