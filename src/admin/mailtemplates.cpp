/*
 * Lists templates with a direct query, while loading, saving and deleting one go through
 * bomailtmpl. Saving first checks the typed values, then looks for another record with the same id
 * or name, and only then reads or creates the record and writes it. Texts are trimmed for checking
 * and storing alike, except the message body, which is kept as typed. The key decides between the
 * two ways of saving: above 0 an existing record is changed, otherwise a new one is made.
 */
#include "admin/mailtemplates.h"

#include "data/datareader.h"
#include "data/mailtmpl.h"

#include <algorithm>

namespace kita::mailtemplates {

namespace {

const QString kFrom = QStringLiteral("%s\\mailtmpl");

// Another template's key with the same trimmed value of the column; 0 for none.
qint64 otherWith(const char *column, const QString &value, qint64 self)
{
    // Both sides are trimmed, so padding in the stored column does not hide a duplicate. The
    // column name becomes part of the condition itself and must be a fixed name from the code; the
    // value goes in as a parameter.
    xdatareader dr;
    dr.setfromfields(QStringLiteral("xs"), kFrom, QStringLiteral("idnr"));
    dr.setwhere(QStringLiteral("alltrim(") + QString::fromLatin1(column) +
                    QStringLiteral(") == ? AND idnr <> ?"),
                {value.trimmed(), self});
    const Value v = dr.readfield(Value(qint64(0)));
    return dr.nrecordsfound > 0 ? v.toInt() : 0;
}

} // namespace

QList<Template> list()
{
    QList<Template> out;
    xdatareader dr;
    // Only the columns of an overview are read. Recipients, attachment and body stay empty in
    // these entries, so an entry has to go through load() before it is edited and saved, or save()
    // would store those fields empty.
    dr.setfromfields(QStringLiteral("xs"), kFrom, QStringLiteral("idnr, tmplid, tmplname, betreff, active"));
    dr.setorder(QStringLiteral("tmplid"));
    QueryResult r;
    // A failed read gives the same empty list as a table without templates.
    if (!dr.readrows(r))
        return out;
    for (int i = 0; i < r.size(); ++i) {
        Template t;
        t.idnr = r.value(i, QStringLiteral("idnr")).toInt();
        t.tmplid = r.value(i, QStringLiteral("tmplid")).toString().trimmed();
        t.tmplname = r.value(i, QStringLiteral("tmplname")).toString().trimmed();
        t.betreff = r.value(i, QStringLiteral("betreff")).toString().trimmed();
        t.active = r.value(i, QStringLiteral("active")).toBool();
        out << t;
    }
    return out;
}

bool load(qint64 idnr, Template *out)
{
    bomailtmpl bo;
    // On false *out is untouched, as it is filled only after the record has been read.
    if (idnr <= 0 || !bo.read(Value(idnr)))
        return false;
    const auto text = [&bo](const char *n) { return bo.ds.value(QString::fromLatin1(n)).toString(); };
    out->idnr = idnr;
    out->tmplid = text("tmplid").trimmed();
    out->tmplname = text("tmplname").trimmed();
    out->betreff = text("betreff").trimmed();
    out->empf = text("empf").trimmed();
    out->empfcc = text("empfcc").trimmed();
    out->anhang = text("anhang").trimmed();
    // Not trimmed, because blanks and line breaks at the edges belong to the message.
    out->text = text("text");
    out->active = bo.ds.value(QStringLiteral("active")).toBool();
    return true;
}

bool save(Template *t, QString *error)
{
    // Lets each check end with one return; error may be null here.
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (t->tmplid.trimmed().isEmpty())
        return refuse(QStringLiteral("Bitte geben Sie eine ID für das Mail-Template an!"));
    if (t->tmplname.trimmed().isEmpty())
        return refuse(QStringLiteral("Bitte geben Sie eine Bezeichnung für das Mail-Template an!"));
    struct Width
    {
        const QString *value;
        int width;
        const char *label;
    };
    // Measured after trimming, as that is what gets stored: an id of 10 characters with a blank
    // behind it passes, one of 11 is refused. The body has no limit here because it is written as
    // a memo.
    for (const Width &w : {Width{&t->tmplid, 10, "ID"}, Width{&t->tmplname, 80, "Bezeichnung"},
                           Width{&t->betreff, 254, "Betreff"}, Width{&t->empf, 120, "Empfänger"},
                           Width{&t->empfcc, 120, "Kopie an"}, Width{&t->anhang, 254, "Anhang"}})
        if (w.value->trimmed().size() > w.width)
            return refuse(QStringLiteral("\"%1\" darf höchstens %2 Zeichen lang sein!")
                              .arg(QString::fromUtf8(w.label))
                              .arg(w.width));
    // The template's own key is left out of the search, so saving it under an unchanged id is no
    // duplicate. A new template passes 0.
    if (otherWith("tmplid", t->tmplid, t->idnr) > 0)
        return refuse(QStringLiteral("Ein Mail-Template mit der ID ") + t->tmplid.trimmed() +
                      QStringLiteral(" ist bereits vorhanden!"));
    if (otherWith("tmplname", t->tmplname, t->idnr) > 0)
        return refuse(QStringLiteral("Ein Mail-Template mit der Bezeichnung ") + t->tmplname.trimmed() +
                      QStringLiteral(" ist bereits vorhanden!"));
    bomailtmpl bo;
    // An existing record is read before its fields are set, so that columns not set below keep
    // their stored values.
    if (!(t->idnr > 0 ? bo.read(Value(t->idnr)) : bo.new_()))
        return refuse(QStringLiteral("Das Mail-Template konnte nicht gelesen werden!"));
    const auto set = [&bo](const char *n, const Value &v) { bo.ds.set(QString::fromLatin1(n), v); };
    set("tmplid", t->tmplid.trimmed());
    set("tmplname", t->tmplname.trimmed());
    set("betreff", t->betreff.trimmed());
    set("empf", t->empf.trimmed());
    set("empfcc", t->empfcc.trimmed());
    set("anhang", t->anhang.trimmed());
    set("text", Value::memo(t->text));
    set("active", t->active);
    if (!bo.write())
        return refuse(QStringLiteral("Das Mail-Template konnte nicht gespeichert werden!"));
    // The caller's template now carries the record's key, so saving it again changes this record
    // instead of creating another.
    t->idnr = bo.getkey().toInt();
    return true;
}

bool remove(qint64 idnr, QString *error)
{
    bomailtmpl bo;
    // A template that was never saved has key 0 and is refused without calling the business
    // object; the message is the same as for a failed deletion.
    if (idnr > 0 && bo.delete_(Value(idnr)))
        return true;
    if (error)
        *error = QStringLiteral("Das Mail-Template konnte nicht gelöscht werden!");
    return false;
}

} // namespace kita::mailtemplates
