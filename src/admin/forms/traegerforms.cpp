// The operator directory: the operator choice of the client record form, the operator
// record form and the operator list.

#include "admin/forms/traegerforms.h"

#include "admin/forms/clientforms.h"
#include "data/boenv.h"
#include "data/odbc.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "users/sysbos.h"

#include <QLabel>

namespace kita {

namespace {

// Text of the entry with number 0 in the operator choice, used unless ljustselecttraeger is set.
const QString kNichtZugeordnet = QStringLiteral("- nicht zugeordnet -");

// Puts a space between the parts only if both have text: "Haus" and "Nord" give "Haus Nord", while
// "Haus" and "" give "Haus" without a trailing space.
QString joined(const QString &a, const QString &b)
{
    return a.isEmpty() || b.isEmpty() ? a + b : a + u' ' + b;
}

// The operators linked to a client of the active group, each once, by name. Without
// client groups in use every client counts as one of the group.
QueryResult linkedOperators()
{
    QueryResult r;
    Connection *c = systemConnection();
    // Without a connection or the table the result stays empty, and the choice then offers just
    // its entry for 0.
    if (!c || !c->tableExists(QStringLiteral("traeger"), systemSchema()))
        return r;
    const qint64 group = boClientGroupNumber();
    // The filter applies only if a group is active, the membership table exists and at least one
    // group is recorded. If one of these is lacking, the list covers the operators of all clients.
    // The default 0 of the count also switches the filter off when no value comes back.
    const bool groups =
        group > 0 && c->tableExists(QStringLiteral("sysmgm"), systemSchema()) &&
        c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + systemTable(QStringLiteral("sysmgr")), {},
                       Value(qint64(0)))
                .toInt() > 0;
    // The inner join leaves out operators without a client. One with three clients yields three
    // equal rows, which DISTINCT reduces to one. Because traegernr is among the columns, two
    // operators of the same name both remain.
    QString sql = QStringLiteral("SELECT DISTINCT t.traegernr, t.trname, t.trname2, t.transprech FROM ") +
                  systemTable(QStringLiteral("traeger")) + QStringLiteral(" t JOIN ") +
                  systemTable(QStringLiteral("sysman")) + QStringLiteral(" m ON m.traegernr = t.traegernr");
    Params p;
    if (groups) {
        // The join and its WHERE are added together with the one parameter; without groups the
        // statement has no placeholder and p stays empty. The sort order has to be appended after
        // this.
        sql += QStringLiteral(" JOIN ") + systemTable(QStringLiteral("sysmgm")) +
               QStringLiteral(" g ON g.mannr = m.mannr WHERE g.mangrpnr = ?");
        p << Value(group);
    }
    sql += QStringLiteral(" ORDER BY t.trname, t.trname2");
    c->query(sql, p, r);
    return r;
}

// The operator's record.
class demTraegerForm : public xemform
{
public:
    // The form owns its boTraeger through the unique_ptr handed to the base. The third argument of
    // the builder calls names the field of the record that a control belongs to.
    demTraegerForm() : xemform(std::make_unique<boTraeger>())
    {
        ccaption = QStringLiteral("Träger");
        cname = QStringLiteral("demTraeger");
        cmoduleid = QStringLiteral("ma");
        cmoduleperm = QStringLiteral("v");
        FormBuilder b(emframe(), QStringLiteral("traeger"));
        b.header(QStringLiteral("Träger"));
        b.text(QStringLiteral("txtTraegerid"), QStringLiteral("Träger-ID"), QStringLiteral("traegerid"))
            .setMaxLength(20);
        // This and addTraegerPersons() stand outside the unnamed namespace, so other forms can
        // build the same operator fields. A change there affects each form that calls them.
        addTraegerGeschl(b);
        auto &name = b.text(QStringLiteral("txtTrname"), QStringLiteral("Name"), QStringLiteral("trname"));
        name.setMaxLength(60);
        b.required(name, QStringLiteral("Sie haben noch keinen Trägernamen angegeben!"));
        b.text(QStringLiteral("txtTrname2"), QString(), QStringLiteral("trname2")).setMaxLength(60);
        b.text(QStringLiteral("txtTrstrasse"), QStringLiteral("Strasse"), QStringLiteral("trstrasse"))
            .setMaxLength(40);
        xtextbox &lkz = b.text(QStringLiteral("txtTrlkz"), QStringLiteral("LKZ"), QStringLiteral("trlkz"));
        lkz.setMaxLength(3);
        lkz.countrycode();
        b.text(QStringLiteral("txtTrplz"), QStringLiteral("PLZ"), QStringLiteral("trplz")).setMaxLength(6);
        b.text(QStringLiteral("txtTrort"), QStringLiteral("Ort"), QStringLiteral("trort")).setMaxLength(30);
        b.column();
        b.text(QStringLiteral("txtTrtelefon"), QStringLiteral("Telefon"), QStringLiteral("trtelefon"))
            .setMaxLength(40);
        b.text(QStringLiteral("txtTrfax"), QStringLiteral("Fax"), QStringLiteral("trfax")).setMaxLength(40);
        b.text(QStringLiteral("txtTremail"), QStringLiteral("EMail-Adresse"), QStringLiteral("tremail"))
            .setMaxLength(80);
        b.text(QStringLiteral("txtTrrechtsf"), QStringLiteral("Rechtsform"), QStringLiteral("trrechtsf"))
            .setMaxLength(40);
        addTraegerPersons(b);
        // The codes of the official statistics; linked clients get them with the other fields.
        b.header(QStringLiteral("Statistische Angaben"));
        b.combo(QStringLiteral("cboSttrart"), QStringLiteral("Art des Trägers der Einrichtung"),
                QStringLiteral("sttrart"), statisticsCodeRows(QStringLiteral("cbo_ta")));
        b.combo(QStringLiteral("cboStrechtsf"), QStringLiteral("Rechtsform des Trägers"),
                QStringLiteral("strechtsf"), statisticsCodeRows(QStringLiteral("cbo_tr")));
        b.stretch();
    }
};

// The operator list, all operators at once.
class dsftraeger : public xselectform
{
public:
    dsftraeger() : xselectform(QStringLiteral("dsftraeger"), QStringLiteral("dsftraeger"))
    {
        setWindowTitle(QStringLiteral("Träger suchen"));
        setMinimumWidth(700);
        // The list has a module id of its own, while the permission module and the embedded slm
        // use "ma", the id that the record form carries too.
        cmoduleid = QStringLiteral("tr");
        cpermissionmoduleid = QStringLiteral("ma");
        slm->cmoduleid = QStringLiteral("ma");
        linitialselect = true;
        lrefreshonactive = true;
    }
};

} // namespace

// The stored value is the letter and the shown text the article, so "w" appears as "die". The
// leading empty row lets the field stay without a choice.
void addTraegerGeschl(FormBuilder &b)
{
    b.combo(QStringLiteral("cboTrgeschl"), QString(), QStringLiteral("trgeschl"),
            {{Value(QString()), QString()},
             {Value(QStringLiteral("m")), QStringLiteral("der")},
             {Value(QStringLiteral("w")), QStringLiteral("die")},
             {Value(QStringLiteral("s")), QStringLiteral("das")}});
}

// Adds its controls at the builder's current position, so the place of the call decides where they
// appear.
void addTraegerPersons(FormBuilder &b)
{
    b.text(QStringLiteral("txtTransprech"), QStringLiteral("Ansprechpartner"), QStringLiteral("transprech"))
        .setMaxLength(50);
    b.text(QStringLiteral("txtTrvertr"), QStringLiteral("Verantwortlich"), QStringLiteral("trvertr"))
        .setMaxLength(50);
    b.memo(QStringLiteral("edtDsbeauftr"), QStringLiteral("Datenschutzbeauftragte/r"),
           QStringLiteral("dsbeauftr"))
        .setMaximumHeight(60);
    b.field(QStringLiteral("txtMitglieder"), QStringLiteral("Bei Trägerverein, Anzahl der Mitglieder:"),
            QStringLiteral("mitglieder"));
}

// ---------------------------------------------------------------- operator choice

cboselecttraeger::cboselecttraeger(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    // Qt emits activated only for a choice by the user. Filling the list or calling setvalue()
    // therefore neither marks the form as edited nor calls onchange.
    connect(this, &QComboBox::activated, this, [this](int) {
        // The parents are searched at the moment of the choice, as the box may sit in nested
        // frames. The nearest xform is told of the edit before onchange runs; without one, only
        // the callback is called.
        for (QObject *p = this->parent(); p; p = p->parent())
            if (auto *f = qobject_cast<xform *>(p)) {
                f->editaction();
                break;
            }
        if (onchange)
            onchange(getvalue());
    });
    // This first fill runs before a caller can set ljustselecttraeger or lshowansprechpartner.
    // Changing them later takes effect only with another filllist() call.
    filllist();
}

void cboselecttraeger::filllist(qint64 traegernr)
{
    // Keys are numbers written as text, here and for the operators below, because setvalue()
    // searches for the decimal string.
    QList<QPair<Value, QString>> rows = {
        {Value(QStringLiteral("0")), ljustselecttraeger ? QString() : kNichtZugeordnet}};
    const QueryResult r = linkedOperators();
    for (int i = 0; i < r.size(); ++i) {
        // With the names "Haus" and "Nord" and the contact "Leitung" the entry reads "Haus Nord
        // (Leitung)"; the bracket is left out if the contact is blank or not wanted.
        QString text = joined(r.value(i, QStringLiteral("trname")).toString().trimmed(),
                              r.value(i, QStringLiteral("trname2")).toString().trimmed());
        const QString contact = r.value(i, QStringLiteral("transprech")).toString().trimmed();
        if (lshowansprechpartner && !contact.isEmpty())
            text += QStringLiteral(" (") + contact + u')';
        rows.append({Value(QString::number(r.value(i, QStringLiteral("traegernr")).toInt())), text});
    }
    // Holds back the box's signals until the end of the method, so listeners do not see the
    // passing selections while rows are replaced and the value is set.
    const QSignalBlocker quiet(this);
    setRows(rows);
    // The separator takes position 1 and moves the operators to 2 and up. Positions therefore do
    // not match rows of the query, and entries must be found by their key.
    if (r.size() > 0)
        insertSeparator(1);
    setvalue(Value(traegernr));
}

// No selection also gives 0, so a caller cannot tell it from the entry for no operator.
qint64 cboselecttraeger::getvalue() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong();
}

// Null and unreadable text count as 0, and " 17 " is read as 17. A number that is not in the list
// selects the first entry, after which getvalue() returns 0 and not the number passed in.
void cboselecttraeger::setvalue(const Value &traegernr)
{
    const qint64 n = traegernr.isNull() ? 0 : traegernr.toString().trimmed().toLongLong();
    const int i = findData(QString::number(n));
    setCurrentIndex(i < 0 ? 0 : i);
}

// Leaves the box without a selection, unlike setvalue() with 0, which selects the first entry.
void cboselecttraeger::reset()
{
    setCurrentIndex(-1);
}

void registerTraegerForms(FormFactory &factory)
{
    // The lambda creates a new record form on each call, and its name equals the cname set in the
    // constructor.
    xemform::registerForm(
        factory, QStringLiteral("demTraeger"), [] { return new demTraegerForm; }, true);
    registerForm<dsftraeger>(factory, QStringLiteral("dsftraeger"));
}

} // namespace kita
