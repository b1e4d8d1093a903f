// Selects the rule revision this program plays by.  The shared game code is
// compiled once per program; this is the one place that tells them apart.
#pragma once

#if defined(GAME_TEST_BUILD)
#include "test_build/test_rules.h"
using Build = TestRules;
#else
#include "release_rules.h"
using Build = ReleaseRules;
#endif
