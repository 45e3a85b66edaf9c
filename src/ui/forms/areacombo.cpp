/*
 * Turns a text definition of search areas into a combo box and, if wanted, a tab bar, and adds the
 * chosen area's condition to a search. The definition is parsed once, when the box is built; from
 * then on the position in the box, the position of the tab and the index in aitems mean the same
 * area, so the three must stay in step. At search time the criterion asks the box for the current
 * condition. The tab bar keeps no areas of its own: it moves the box's index first and then
 * switches the view or searches.
 */
#include "ui/forms/areacombo.h"

#include "data/boenv.h"
#include "data/conditionsql.h"
#include "data/datareader.h"
#include "ui/selectdefinitions.h"
#include "util/appcontext.h"
#include "util/expr.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

namespace {

QString withPlaceholderLiterals(const QString &where, const xdatareader &sql);

class AreaCriterion : public xcriterion
{
public:
    // The box owns this criterion, so the plain pointer to it stays valid for the criterion's
    // lifetime.
    explicit AreaCriterion(const xselectareacombobox *box) : xcriterion(box->objectName()), m_box(box) {}
    // The area narrows every search but is no criterion of the user's.
    bool setwhere(xdatareader &sql) override
    {
        const QString w = m_box->getwherestr();
        if (w.isEmpty())
            return false;
        // The server's plain translation knows no empty() and no date(): there the area
        // goes through the condition compiler, its values bound.
        if (sql.cmode == u"o") {
            // Placeholders must become literals before compiling. If the compiler rejects the
            // condition, the untouched text is added below instead, so the area still narrows the
            // search.
            const CompiledCondition c = compileCondition(withPlaceholderLiterals(w, sql), sql);
            if (c.ok) {
                sql.addwherestr(c.sql, c.params);
                return false;
            }
        }
        sql.addwherestr(w);
        return false;
    }
    // Clearing the criteria leaves the chosen area as it is; the box has its own reset().
    void reset() override {}
    bool isEmpty() const override { return m_box->getwherestr().isEmpty(); }

private:
    const xselectareacombobox *m_box;
};

// The condition as the evaluator checks it: the data reader's placeholders ({refdate},
// {mannr} ...) stand for values bound at the search.
QString withPlaceholderValues(const QString &where)
{
    static const QRegularExpression dates(QStringLiteral("\\{\\s*(date|refdate|refdatebis)\\s*\\}"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression numbers(QStringLiteral("\\{\\s*(mannr|mangrunr)\\s*\\}"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression texts(QStringLiteral("\\{\\s*mandioezese\\s*\\}"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out = where;
    out.replace(dates, QStringLiteral("{}"));
    out.replace(numbers, QStringLiteral("0"));
    out.replace(texts, QStringLiteral("''"));
    return out;
}

// The condition with the reader's placeholders written as the literals of their values.
QString withPlaceholderLiterals(const QString &where, const xdatareader &sql)
{
    // The closing brace in the pattern keeps the names apart: for {refdatebis} the match with
    // "refdate" fails at the "b", and the longer name is tried next.
    static const QRegularExpression placeholder(
        QStringLiteral("\\{\\s*(date|refdate|refdatebis|mannr|mangrunr|mandioezese)\\s*\\}"),
        QRegularExpression::CaseInsensitiveOption);
    const DataEnv env = sql.dataEnv();
    // A valid date such as 1 March 2024 becomes {^2024-03-01}, an invalid one the empty date {}.
    const auto date = [](const QDate &d) {
        return d.isValid() ? QStringLiteral("{^") + d.toString(QStringLiteral("yyyy-MM-dd")) + u'}'
                           : QStringLiteral("{}");
    };
    QString out;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = placeholder.globalMatch(where);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous placeholder and this one. As the matches come from
        // the original text, inserted literals are not searched again.
        out += where.mid(at, m.capturedStart() - at);
        // The pattern ignores case, so the name is lowered before it is compared.
        const QString name = m.captured(1).toLower();
        if (name == u"date")
            out += date(appContext().today());
        else if (name == u"refdate")
            out += date(boReferenceDate());
        else if (name == u"refdatebis")
            out += date(boReferenceEndDate());
        else if (name == u"mannr")
            out += QString::number(env.clientNumber);
        else if (name == u"mangrunr")
            out += QString::number(env.clientGroupNumber);
        else
            out += u'\'' + (env.userRegion.isNull() ? QString() : QString(env.userRegion)) + u'\'';
        at = m.capturedEnd();
    }
    return out + where.mid(at);
}

} // namespace

QList<SearchArea> parseAreaDefinition(const QString &text)
{
    QList<SearchArea> out;
    // Areas are separated by "|", their parts by "#": label, condition, view, and an expression
    // that decides whether the area is offered. "Alle###" gives an area with a label only; missing
    // parts at the end count as empty.
    for (const QString &raw : text.split(u'|')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QStringList items = line.split(u'#');
        const QString cond = items.value(3).trimmed();
        if (!cond.isEmpty()) {
            const ExprResult r = evaluate(cond);
            // An expression that fails to evaluate hides the area just as a false one does.
            if (!r.ok || !r.value.toBool())
                continue;
        }
        SearchArea a;
        a.label = items.value(0).trimmed();
        // A leading underscore marks the label as an expression: _"A"+"B" is shown as AB. If it
        // fails, the area stays, with an empty label.
        if (a.label.startsWith(u'_')) {
            const ExprResult r = evaluate(a.label.mid(1));
            a.label =
                r.ok ? (r.value.isString() ? r.value.toString().trimmed() : typetostr(r.value)) : QString();
        }
        a.where = items.value(1).trimmed();
        // An area whose condition cannot be parsed is left out altogether, so it cannot be chosen
        // and then search without its restriction. An empty condition is allowed and narrows
        // nothing.
        if (!a.where.isEmpty() && !Expression::parse(withPlaceholderValues(a.where)).isValid())
            continue;
        a.view = items.value(2).trimmed();
        out << a;
    }
    return out;
}

xselectareacombobox::xselectareacombobox(const QString &name, const QString &id, QWidget *parent, int mode,
                                         bool addEmpty)
    : xcombobox(name, parent), cid(id), selectmode(mode), laddemptyelement(addEmpty)
{
    m_criterion = std::make_unique<AreaCriterion>(this);
    const QString definition = programDefinition(cid.toLower(), QStringLiteral("sbc"));
    // Without any line the box offers "Alle"; a definition whose every line fails its
    // condition offers nothing (and searching adds no condition).
    lnodefinition = true;
    for (const QString &line : definition.split(u'|'))
        if (!line.trimmed().isEmpty())
            lnodefinition = false;
    if (lnodefinition) {
        aitems << SearchArea{QStringLiteral("Alle"), QString(), QString()};
    } else {
        if (laddemptyelement)
            aitems << SearchArea{};
        aitems << parseAreaDefinition(definition);
    }
    nitems = int(aitems.size());
    QList<QPair<Value, QString>> rows;
    // Keys count from 1 while aitems counts from 0. The optional empty element takes key "1" and
    // moves the defined areas back by one.
    for (int i = 0; i < aitems.size(); ++i)
        rows.append({Value(QString::number(i + 1)), aitems.at(i).label});
    setRows(rows);
    setEditable(selectmode == 2);
    // Mode 2 starts with nothing chosen and hence no condition; the other modes start on the first
    // area.
    setCurrentIndex(selectmode == 2 ? -1 : 0);
    // The signal activated comes from a choice by the user only, so setCurrentIndex(), as the tab
    // bar calls it, does not run onareachange.
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (onareachange && i >= 0 && i < aitems.size())
            onareachange(aitems.at(i));
    });
}

QString xselectareacombobox::getwherestr() const
{
    // The index is -1 when nothing is chosen or the box has no areas; the condition is then empty.
    const int i = currentIndex();
    return i >= 0 && i < aitems.size() ? aitems.at(i).where : QString();
}

QString xselectareacombobox::getviewid() const
{
    const int i = currentIndex();
    return i >= 0 && i < aitems.size() ? aitems.at(i).view : QString();
}

void xselectareacombobox::reset()
{
    if (selectmode == 2)
        setCurrentIndex(-1);
}

xselectareatab::xselectareatab(xselectareacombobox *areas, QWidget *parent) : QTabBar(parent), m_areas(areas)
{
    setObjectName(QStringLiteral("smTabs"));
    // Without a definition the one area is the page "Standard".
    for (const SearchArea &a : areas->aitems)
        addTab(areas->lnodefinition ? QStringLiteral("Standard") : a.label);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged and would start a search during construction.
    connect(this, &QTabBar::currentChanged, this, [this] { setarea(); });
}

void xselectareatab::setarea()
{
    const int area = currentIndex() + 1;
    // Pages count from 1, so an index of -1 gives 0 and is ignored, as is the page that is already
    // active.
    if (area < 1 || area == nlastactivepage || area > m_areas->aitems.size())
        return;
    // Runs while the box still stands on the old area, so the hook can save what belongs to it.
    if (beforeareachanged)
        beforeareachanged(area);
    // Must come before the view change and the search, since the condition is read from the box's
    // current index.
    m_areas->setCurrentIndex(area - 1);
    nlastactivepage = area;
    const QString view = m_areas->aitems.at(area - 1).view;
    if (!view.isEmpty()) {
        // Only the first change to an area with a view remembers the view before it. Going from an
        // area without a view, shown in A, to areas with views B and C keeps A, and the next area
        // without a view returns to A.
        if (clastview.isEmpty() && currentview)
            clastview = currentview();
        if (setview)
            setview(view);
    } else if (!clastview.isEmpty()) {
        const QString back = clastview;
        clastview.clear();
        if (setview)
            setview(back);
    } else if (search) {
        // Reached only when no view is switched to or restored.
        search();
    }
    if (afterareachanged)
        afterareachanged(area, clastview);
}

} // namespace kita
