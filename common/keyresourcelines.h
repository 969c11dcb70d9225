#pragma once

#include <functional>
#include <string_view>

/// The longest line of a KEY table resource; the rest of a longer line is dropped.
inline constexpr int kKeyResourceLineLength = 127;

/// Feeds the lines of the numbered "KEY" resource to `parse` until it returns 0 or the text
/// ends. A carriage return ends a line, a line feed is dropped, a last line without an end is fed
/// too. Returns 0 when the resource is missing, else 1.
int FeedKeyResourceLines(int number, const std::function<int(std::string_view line)>& parse);
