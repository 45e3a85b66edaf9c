#pragma once

#include "data/readoutcome.h"

#include <QList>
#include <QString>
#include <QTabBar>
#include <functional>
#include <optional>

class QDate;

namespace kita {

// The month tabs above a child's fee agreement: the agreement itself, a window of five
// months with paging tabs on either side, bold red for a month holding two vouchers and
// italic for a billed one. It tells its host which voucher was picked; it never writes.
class tabbbelegnavigator : public QTabBar
{
    Q_OBJECT
public:
    static constexpr int nmaxfuturemonths = 12;

    explicit tabbbelegnavigator(QWidget *parent = nullptr);

    qint64 nbvnr = 0;
    QString ctyp = QStringLiteral("V");
    QString cminjm, cmaxjm, caktjm, cfirstjm;

    void setbelegvorlage(qint64 bvnr, const QString &typ, const QDate &begin, const QDate &end,
                         const QDate &leaving, bool refresh);
    void setactivetab(const QString &monthKey);
    // The month's voucher, 0 for none, nothing when the vouchers could not be read (the
    // reader told it).
    std::optional<qint64> getbelegnr(const QString &monthKey);
    int getbelegcount(const QString &monthKey) const;
    bool isbelegabgerechnet(const QString &monthKey);
    QString plusminusjm(const QString &monthKey, int months, bool ignoreLimits = false) const;
    static int getmonatsdiff(const QString &fromKey, const QString &toKey);
    void setbeleggrenzen(const QDate &begin, const QDate &end, const QDate &leaving);
    void markactivetab();
    // The tags of the tabs shown: "THIS", "PREV", month keys, "NEXT".
    QStringList tags() const;

    // The host's answer to a picked tab: ("", agreement) or (month, voucher or 0).
    std::function<void(const QString &monthKey, qint64 bgnr)> onbelegselected;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Cached
    {
        QString jm;
        qint64 bgnr = 0;
        QString bstatus;
    };
    void setbelegarray();
    void showbelegtabs();
    void handletabclick(const QString &tag);
    // Reads the voucher of a month that the cache lacks into it; at is its index when found.
    ReadOutcome lookup(const QString &monthKey, int *at);

    QList<Cached> m_cache;
    // A read of the vouchers failed: the cache holds not all of them.
    bool m_unread = false;
    bool m_building = false;
};

} // namespace kita
