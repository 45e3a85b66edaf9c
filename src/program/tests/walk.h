#pragma once

// The whole journey for a test program: the class with its first starts, then the headers
// that define its later steps and screens. Those include the class, so the class's header
// does not include them back.

#include "walk_journey.h"
#include "walk_journey_steps.h"
#include "walk_menusteps.h"
#include "walk_screens.h"
