#pragma once

#include <QFrame>
#include <QHash>
#include <QRect>
#include <QString>

namespace kita {

// A miniature A4 page (210 x 297 mm) with the areas of a letter layout as rectangles:
// kopf, kopfinfo, logo, logo2, content and fuss. An editor of an area moves its
// rectangle to the edited millimetres and highlights the area being edited.
class xllletterschema : public QFrame
{
    Q_OBJECT
public:
    explicit xllletterschema(const QString &name = QStringLiteral("oLetterSchema"),
                             QWidget *parent = nullptr);

    // Moves and sizes the area's rectangle, brought onto the page first; an unknown
    // name (compared exactly) changes nothing.
    void refreshelement(const QString &sect, int left, int top, int width, int height);
    void activate(const QString &sect) { refreshbackground(sect); }
    void deactivate(const QString &) { refreshbackground(QString()); }
    // The highlight of that area, the normal look of the others.
    void refreshbackground(const QString &sect);
    // The area in millimetres on the page.
    QRect area(const QString &sect) const;
    QFrame *rectangle(const QString &sect) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(const QString &sect);
    QHash<QString, QRect> m_areas;
};

} // namespace kita
