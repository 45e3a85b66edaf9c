/*
 * Builds and fills the block of program lines and folder rows that two dialogs share. addInfoHead
 * creates the labels as children of the owner and returns their pointers in an InfoHead; the
 * dialog hands that struct to fillInfoHead, which writes the texts. The offline mark on the
 * version line has two sources: fillInfoHead adds it when the flag is already set,
 * switchInfoOffline when the flag is set while the dialog is open.
 */
#include "ui/forms/infohead.h"

#include "data/tables.h"
#include "ui/forms/memoedit.h"
#include "util/appcontext.h"
#include "util/identity.h"
#include "util/messages.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kita {

// Paints a face on a transparent 64 x 64 square: a disc with a margin of 4, two eyes placed evenly
// about the middle (x 14 to 26 and 38 to 50) and an arc as the mouth.
QPixmap drawnLogo()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(238, 170, 40));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(14, 18, 12, 12));
    p.drawEllipse(QRectF(38, 18, 12, 12));
    p.setPen(QPen(QColor(255, 255, 255), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: from 200 degrees
    // over 140 more to 340, thus through 270 at the bottom, which curves the mouth upwards at its
    // ends.
    p.drawArc(QRectF(16, 22, 32, 26), 200 * 16, 140 * 16);
    return pm;
}

void switchInfoOffline(QLabel *lblVersion)
{
    // Without this return a second double click would append " - Offline" to the label again.
    if (appContext().flag(AppFlag::Offline))
        return;
    MsgInfo(QStringLiteral("Offline-Modus aktiviert!"));
    appContext().setFlag(AppFlag::Offline, true);
    lblVersion->setText(lblVersion->text() + QStringLiteral(" - Offline"));
    QFont f = lblVersion->font();
    f.setBold(true);
    lblVersion->setFont(f);
}

void fillInfoHead(const InfoHead &h)
{
    const AppContext &ctx = appContext();
    h.lblAppName->setText(ctx.caption().trimmed());
    // Put together in steps: version 5.2 with region XY gives "Version 5.2 (XY)", and in offline
    // mode "Version 5.2 (XY) - Offline". A blank region leaves out the brackets.
    QString version = QStringLiteral("Version ") + identity::version.toString();
    if (!identity::regionVersion.trimmed().isEmpty())
        version += QStringLiteral(" (") + identity::regionVersion.trimmed().toString() + u')';
    if (ctx.flag(AppFlag::Offline))
        version += QStringLiteral(" - Offline");
    h.lblVersion->setText(version);
    // Null when the head was made without a build line. The other labels are used unchecked, so h
    // must come from addInfoHead.
    if (h.lblBuild)
        h.lblBuild->setText(identity::versionBuild.trimmed().isEmpty()
                                ? QString()
                                : QStringLiteral("Build-Nr ") + identity::versionBuild.toString());
    // The program has no rights notice of its own to show.
    h.lblCopyright->setVisible(!h.lblCopyright->text().trimmed().isEmpty());
    h.lblTrademark->setText(QStringLiteral("Alle Rechte vorbehalten"));
    // The report layer is part of the program: always there.
    h.lblListLabel->setText(QStringLiteral("Berichts- und Druckmodul: der Berichtsgenerator des Programms "
                                           "(Qt %1)")
                                .arg(QString::fromLatin1(qVersion())));
    // Undoes the hiding in addInfoHead, now that the label has its text.
    h.lblListLabel->setVisible(true);
    h.lblAppPath->setText(folderText(ctx.path(Folder::App)));
    h.lblNetPath->setText(folderText(ctx.path(Folder::Net)));
}

void showOpenTables()
{
    // One table per line. The string is local, so changes made to it in the viewer go nowhere.
    QString text = getopenfiles().join(u'\n');
    sysfrmmemoedit::edit(QStringLiteral("Offene Tabellen"), text);
}

QString folderText(const QString &folder)
{
    return QDir::toNativeSeparators(folder);
}

// The owner becomes parent and event filter at once, so it must outlive none of these labels
// itself: Qt deletes them with it. The logo has to be made by the caller.
InfoHead addInfoHead(QWidget *owner, QVBoxLayout *lay, QLabel *logo, bool withBuild, bool selectable)
{
    InfoHead h;
    auto *head = new QHBoxLayout;
    lay->addLayout(head);
    head->addWidget(logo, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    head->addLayout(lines, 1);
    // Appends to the given layout, so the order of the calls below is the order of the lines on
    // screen.
    auto label = [owner](const char *name, QLayout *into) {
        auto *l = new QLabel(owner);
        l->setObjectName(QString::fromLatin1(name));
        into->addWidget(l);
        return l;
    };
    h.lblAppName = label("lblAppName", lines);
    QFont big = h.lblAppName->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    h.lblAppName->setFont(big);
    h.lblVersion = label("lblVersion", lines);
    h.lblVersion->installEventFilter(owner);
    if (withBuild)
        h.lblBuild = label("lblBuild", lines);
    h.lblCopyright = label("lblCopyright", lines);
    h.lblTrademark = label("lblTrademark", lines);
    h.lblTrademark->setWordWrap(true);
    h.lblListLabel = label("lblListLabel", lines);
    h.lblListLabel->setWordWrap(true);
    h.lblListLabel->setVisible(false);
    auto *line = new QFrame(owner);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lay->addWidget(line);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    // Holds the addresses of the fields of h, so the loop can store the new labels straight into
    // the struct that is returned.
    const struct
    {
        const char *name, *caption, *value;
        QLabel **label, **valueLabel;
    } rows[] = {{"lblProgramm", "Programm:", "lblAppPath", &h.lblProgramm, &h.lblAppPath},
                {"lblSystem", "System:", "lblNetPath", &h.lblSystem, &h.lblNetPath},
                {"lblDaten", "Daten:", "lblDataPath", &h.lblDaten, &h.lblDataPath}};
    int r = 0;
    for (const auto &row : rows) {
        auto *caption = new QLabel(QString::fromLatin1(row.caption), owner);
        caption->setObjectName(QString::fromLatin1(row.name));
        if (selectable)
            caption->setCursor(Qt::PointingHandCursor);
        // Installed whether or not selectable is set; that switch governs just the hand cursor and
        // the marking of the folder texts.
        caption->installEventFilter(owner);
        auto *value = new QLabel(owner);
        value->setObjectName(QString::fromLatin1(row.value));
        if (selectable)
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(300);
        grid->addWidget(caption, r, 0);
        // r moves on only here, after the caption has taken the same row.
        grid->addWidget(value, r++, 1);
        *row.label = caption;
        *row.valueLabel = value;
    }
    grid->setColumnStretch(1, 1);
    return h;
}

} // namespace kita
