#pragma once

#include "ui/forms/controls.h"

#include <QColor>
#include <QFrame>
#include <QLabel>

namespace kita {

// A label the user renames by a double click; the name is kept per client group under
// the label's name without its first three letters, lower-cased ("lblAdVar1": "advar1").
class xvarlabel : public QLabel
{
    Q_OBJECT
public:
    explicit xvarlabel(const QString &name, QWidget *parent = nullptr,
                       const QString &cstdlabel = QStringLiteral("Text"));
    QString cstdlabel;
    QString key() const { return objectName().mid(3).toLower(); }

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// A colour field: the colour is the background; a click opens the colour dialog. A
// colour of 0 means none and shows white.
class xtxtcolor : public QFrame
{
    Q_OBJECT
public:
    explicit xtxtcolor(const QString &name, QWidget *parent = nullptr,
                       const QString &caption = QStringLiteral("Hintergrundfarbe der Tätigkeitsart"));
    QLabel *Label1;
    // A colour as stored: red + 256 * green + 65536 * blue.
    void setcolor(int color);
    int getcolor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void pick();
};

// A day and a month, shown "05.07." and stored as the four digits "0507".
class xtxtttmm : public xtextbox, public RecordAware
{
    Q_OBJECT
public:
    explicit xtxtttmm(const QString &name, QWidget *parent = nullptr);
    QString cdsfield = QStringLiteral("namenstag");
    QString m_cdsid = QStringLiteral("ad");
    int nday = 0;
    int nmonth = 0;

    bool validatedaymonth(const QString &value, bool message);
    QString getvalue();
    QString cdsid() const override { return m_cdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;
    bool validate() override;
    QString entryerror() const override;
};

// A large button: a container with a word-wrapped label and a hover colour.
class xcontainerbutton : public QFrame
{
    Q_OBJECT
public:
    explicit xcontainerbutton(const QString &name, QWidget *parent = nullptr);
    QColor hoverbackcolor = QColor(188, 188, 188);
    QColor normalbackcolor;
    QLabel *label;
    void hover(bool active);
    void setcaption(const QString &caption) { label->setText(caption); }

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

// A button that edits a note field of the record in the memo dialog; its picture
// shows whether the note is filled.
class xnotebutton : public xbutton, public RecordAware
{
    Q_OBJECT
public:
    explicit xnotebutton(const QString &name, QWidget *parent = nullptr);
    QString ccaption = QStringLiteral("Notiz");
    QString cfield = QStringLiteral("notiz");
    QString m_cdsid;
    QString notetext() const { return m_text; }
    void seton(bool on);
    bool ison() const { return m_on; }
    QString cdsid() const override { return m_cdsid; }
    void setds(const QString &dataId, Record &record) override;
    void getds(const QString &dataId, Record &record) override;

private:
    void edit();
    QString m_text;
    bool m_on = false;
};

// A switch between "DM" and "EURO": value "1" for EURO, " " for DM.
class xdmeurobutton : public QFrame
{
    Q_OBJECT
public:
    explicit xdmeurobutton(const QString &name, QWidget *parent = nullptr);
    QLabel *Label;
    void setvalue(const QString &value);
    QString getvalue() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void toggle();
};

} // namespace kita
