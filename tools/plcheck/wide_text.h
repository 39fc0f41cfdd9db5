// UTF-16 texts of the system (paths, registry values) as the UTF-8 the report holds.
#pragma once

#include <string>
#include <string_view>

namespace plcheck {

[[nodiscard]] std::string utf8Of(std::wstring_view text);

} // namespace plcheck
