#pragma once

// The client record's operator link stored at once on two workstations, on either store:
// while the client's form stands open here with its second name line typed, the other
// workstation (this program started again, running the given disabled test) changes the
// client or deletes it, and then an operator is chosen here. The link's store keeps the
// other's telephone and leaves the typed name for the form's own save; a link both changed is
// refused by its caption and read again; a client deleted meanwhile is told.

#include "admin/tests/clientformsfixture.h"
#include "data/catalogue.h"

namespace kita::test {

class OperatorLink : public ClientForms
{
protected:
    void chooseOperator(Qt::Key key)
    {
        auto *combo = ctl<QComboBox>("cboTraeger");
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        press(combo, key);
    }
    // Where the system tables are kept, and a table's name there.
    virtual Connection &systemStore() { return db(); }
    virtual QString systemTable(const char *name) const
    {
        return QStringLiteral("sys.") + QString::fromLatin1(name);
    }
    // The server the other workstation works on; empty for the installation's files.
    virtual QString otherServer() const { return QString(); }
    void systemExec(const QString &sql)
    {
        ASSERT_TRUE(systemStore().exec(sql))
            << sql.toStdString() << ": " << systemStore().lastError().toStdString();
    }

    // A row of the given literals; the memo columns, which the server gives no default, hold
    // the empty text.
    void insertRow(const char *name, const QString &columns, const QString &values)
    {
        QString names = columns, memos;
        const TableDef *def = Catalogue::instance().table(QString::fromLatin1(name));
        ASSERT_NE(def, nullptr) << name;
        for (const FieldDef &f : def->fields)
            if (f.type == u'M' && !columns.contains(f.name, Qt::CaseInsensitive)) {
                names += QStringLiteral(", ") + f.name;
                memos += QStringLiteral(", ''");
            }
        systemExec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3%4)").arg(systemTable(name), names, values, memos));
    }

    void linkOnTwoWorkstations(const QString &otherTest)
    {
        const QString sysman = systemTable("sysman"), sysmgm = systemTable("sysmgm");
        insertRow("traeger", QStringLiteral("traegernr, trname, trort, transprech"),
                  QStringLiteral("7, 'Gemeinde Au', 'Au', ''"));
        insertRow("traeger", QStringLiteral("traegernr, trname, trort, transprech"),
                  QStringLiteral("8, 'Verein Nord', 'Nord', ''"));
        const auto client = [&](qint64 mannr, const char *id, const char *name, const char *ort) {
            insertRow("sysman", QStringLiteral("mannr, id, einrichtng, name, ort, parentnr"),
                      QStringLiteral("%1, '%2', '%3', '%3', '%4', 0")
                          .arg(mannr)
                          .arg(QString::fromLatin1(id), QString::fromLatin1(name), QString::fromLatin1(ort)));
            insertRow("sysmgm", QStringLiteral("idnr, mannr, mangrpnr"),
                      QStringLiteral("%1, %2, 1").arg(mannr * 10 + 1).arg(mannr));
        };
        client(12, "K2", "Kita Zwei", "Bamberg");
        systemExec(QStringLiteral("UPDATE %1 SET traegernr = 7 WHERE mannr = 12").arg(sysman));
        const QString refused = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                               "Arbeitsplatz geändert, auch in Feldern, die hier geändert "
                                               "wurden:\nTräger\n\nDie Änderungen wurden nicht gespeichert.");
        const QString deleted = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                               "Arbeitsplatz gelöscht.\n\nDie Änderungen wurden nicht "
                                               "gespeichert.");
        const QString row =
            QStringLiteral("SELECT traegernr, trort, telefon, name2 FROM %1 WHERE mannr = 11").arg(sysman);
        // The link as stored, without the blanks a fixed-width column of the store may add.
        const auto linked = [&] {
            QStringList rows = queryRows(systemStore(), row);
            for (QString &r : rows) {
                QStringList fields = r.split(u'|');
                for (QString &f : fields)
                    f = f.trimmed();
                r = fields.join(u'|');
            }
            return rows;
        };
        struct Case
        {
            const char *what;
            const char *otherField, *otherValue; // no field: the client deleted
            QStringList linked;                  // traegernr, trort, telefon, name2 after the choice
        } cases[] = {
            {"another field", "telefon", "0821 Łęg", {QStringLiteral("7|Au|0821 Łęg|")}},
            {"the link", "traegernr", "8", {QStringLiteral("8||0821 1|")}},
            {"deleted", "", "", {}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            systemExec(QStringLiteral("DELETE FROM %1 WHERE mannr = 11").arg(sysman));
            systemExec(QStringLiteral("DELETE FROM %1 WHERE mannr = 11").arg(sysmgm));
            client(11, "K1", "Kita Eins", "Augsburg");
            systemExec(QStringLiteral("UPDATE %1 SET telefon = '0821 1' WHERE mannr = 11").arg(sysman));
            open("demsysman", {Value(qint64(11))});
            typeInto(window.data(), QStringLiteral("txtName2"), QStringLiteral("Zweigstelle Süd"));
            OtherChange other;
            other.clientFolder = clientDir();
            other.systemFolder = systemDir();
            other.clientId = QStringLiteral("K1");
            other.today = ctx.today();
            other.odbc = otherServer();
            other.key = 11;
            other.field = QString::fromLatin1(c.otherField);
            other.value = QString::fromUtf8(c.otherValue);
            otherWorkstationChanges(otherTest, other);
            const bool deletes = other.field.isEmpty(), linkRefused = other.field == u"traegernr";
            if (linkRefused)
                prompter.expectQuestion(refused, true);
            if (deletes)
                prompter.expectMessage(deleted);
            showPage("pgTraeger");
            chooseOperator(Qt::Key_Down);
            EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
            EXPECT_EQ(linked(), c.linked);
            // Read again, nothing typed is left; otherwise the typed name waits for the form's save.
            EXPECT_EQ(ctl<QLineEdit>("txtName2")->text(),
                      linkRefused ? QString() : QStringLiteral("Zweigstelle Süd"));
            if (!linkRefused && !deletes) {
                clickButton(window.data(), QStringLiteral("cmdOK"));
                EXPECT_EQ(linked(), QStringList{QStringLiteral("7|Au|0821 Łęg|Zweigstelle Süd")});
            }
            delete window.data();
        }
    }
};

} // namespace kita::test
