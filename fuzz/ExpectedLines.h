#pragma once

#include <string_view>
#include <vector>

// The lines a text file holds, split here the plain way to check the readers against: a line
// ends at LF, CR LF or a lone CR, and a final line end adds no empty line.
namespace ExpectedLines {

std::vector<std::string_view> of(std::string_view text);

} // namespace ExpectedLines
