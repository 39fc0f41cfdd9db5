// The full path of this program, for the service's binary path and the folder --install names in
// the registry.
#pragma once

#include <string>

namespace plserver {

// False when the system could not tell (or the path is longer than any the system allows).
bool modulePath(std::wstring& path);

} // namespace plserver
