// Qt's own dialogs and buttons speak German in the windowed program.

#include "program/forms/programroot.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace kita;

TEST(GermanDialogs, QtsStandardButtonsAreGerman)
{
    ProgramRoot root(true);
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Close |
                         QDialogButtonBox::Yes | QDialogButtonBox::No);
    const auto text = [&box](QDialogButtonBox::StandardButton b) {
        return box.button(b)->text().remove(u'&');
    };
    EXPECT_EQ(text(QDialogButtonBox::Cancel), QStringLiteral("Abbrechen"));
    EXPECT_EQ(text(QDialogButtonBox::Save), QStringLiteral("Speichern"));
    EXPECT_EQ(text(QDialogButtonBox::Close), QStringLiteral("Schließen"));
    EXPECT_EQ(text(QDialogButtonBox::Yes), QStringLiteral("Ja"));
    EXPECT_EQ(text(QDialogButtonBox::No), QStringLiteral("Nein"));
    // The file dialog's own texts, as in the program's open and save dialogs.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
}
