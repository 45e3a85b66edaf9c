#pragma once

// The fee-collection assistant opened as the menu opens it.

#include "fees/forms/collectionassistant.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {

// Replaces the assistant a test had open by a new one, initialised, shown and active, so that
// what the test types reaches it; under load the window's activation may come late. The form is
// held by a plain pointer or, where the assistant may close itself, by a QPointer.
template <class Held>::testing::AssertionResult openAssistant(Held &form)
{
    delete form;
    form = new assbeitragserhebung;
    if (!form->Init())
        return ::testing::AssertionFailure() << "the assistant could not be opened";
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return ::testing::AssertionFailure() << "the assistant did not become the active window";
    return ::testing::AssertionSuccess();
}

} // namespace kita::test
