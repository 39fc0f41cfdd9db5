// Reading a list of the server's registry values for an application in one call.
#pragma once

#include "pl2dll.h"

namespace pl2 {

void readRegistryValues(PL_RegEntry* entries, int count) noexcept;
void readRegistryValuesW(PL_RegEntryW* entries, int count) noexcept;

} // namespace pl2
