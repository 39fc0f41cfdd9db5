// The server's settings key in both registry views, for tests that must tell which view a program
// used: the 32-bit view, where every program of ours keeps it, reached here without the helper
// the programs use, and the other (64-bit) view, where no program of ours may look.
#pragma once

#include "unique_handle.h"

#include <windows.h>

namespace pltest {

// Whether this process sees two views: a 64-bit process, or a 32-bit one on 64-bit Windows.
bool hasTwoRegistryViews() noexcept;

// Opens the settings key as the 32-bit view holds it: a 64-bit process reaches that view by its
// own name under Wow6432Node, a 32-bit process is in it already.
LONG openThirtyTwoBitSettings(REGSAM access, plwin::UniqueRegKey& key) noexcept;
LONG createThirtyTwoBitSettings(REGSAM access, plwin::UniqueRegKey& key) noexcept;

// Whether the 64-bit view holds a settings key (never where there is only one view).
bool otherViewHasSettings() noexcept;

// Deletes the settings key from the 64-bit view, where there is one: a copy left there (by an
// older build, say) must not stand in for the one our programs read.
void removeOtherViewSettings() noexcept;

// Deletes the settings key from every view.
void removeSettingsEverywhere() noexcept;

} // namespace pltest
