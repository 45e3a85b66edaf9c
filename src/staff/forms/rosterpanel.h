#pragma once

#include <QFrame>
#include <QLabel>
#include <QList>
#include <functional>

namespace kita {

class bodienstarten;
class bodienstcalc;

class cntdienstartenpanel;

// One duty-kind button of the panel: caption, hours, colour; a click picks its kind.
class cntdienstart : public QFrame
{
    Q_OBJECT
public:
    cntdienstart(const QString &name, cntdienstartenpanel *panel, QWidget *parent);
    void setbez(const QString &name);
    void setid(const QString &code);
    void setcolor(qint64 colour);
    void setstd(qint64 minutes);
    void setactive(bool on);

    QString cid;
    QLabel *lblBez = nullptr;
    QLabel *lblStd = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void restyle();
    cntdienstartenpanel *m_panel;
    QColor m_color = Qt::white;
    bool m_active = false;
};

// A summary box of the panel: a caption, the value, and the values of specialist and
// supplementary staff.
class cntdienstartsumme : public QFrame
{
    Q_OBJECT
public:
    cntdienstartsumme(const QString &name, const QString &caption, const QString &fk, const QString &ek,
                      QWidget *parent);
    QLabel *lblWert = nullptr;
    QLabel *lblFK = nullptr;
    QLabel *lblEK = nullptr;
};

// The duty kinds of the roster with the week's hours, the kind new duties get, and the
// week's direct and indirect work with their share.
class cntdienstartenpanel : public QFrame
{
    Q_OBJECT
public:
    explicit cntdienstartenpanel(QWidget *parent = nullptr);

    void initdienstarten(bodienstarten &kinds);
    void setactivedienstart(const QString &code);
    QString getactivedienstartid() const { return cactivedienstart; }
    void setdienstartstunden(const bodienstcalc &sums);
    void setwidth(int width, int listwidth);

    static constexpr int nmaxarten = 15;
    // The narrowest column of buttons the panel keeps room for: a button's hours and
    // the start of its caption.
    static constexpr int kmincolumn = 60;
    int nlistwidth = 0;
    QList<cntdienstart *> aButtons;
    cntdienstartsumme *oDABAK = nullptr;
    cntdienstartsumme *oDABVZ = nullptr;
    cntdienstartsumme *oDABProz = nullptr;
    QLabel *lblKeine1 = nullptr;
    QLabel *lblKeine2 = nullptr;
    QString cactivedienstart;
    int ndartcount = 0;
    std::function<void(const QString &)> onactivated;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void placebuttons();
};

// The week overview and the five weekdays as captions above the roster.
class cntwotagheader : public QFrame
{
    Q_OBJECT
public:
    explicit cntwotagheader(QWidget *parent = nullptr);
    void setwotag(int view, bool grouped = false);
    void setwidth(int width, int listwidth, int daywidth);

    QList<QLabel *> aCaptions; // 0 the week overview, 1 to 5 Monday to Friday
    std::function<void(int)> onclick;
    int nlistwidth = 0;
    int ndaywidth = 147;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void placecaptions();
};

} // namespace kita
