#pragma once

// STAND-IN for text services that common/ is about to provide; this header goes away as soon as
// they are on main, and its callers include common's header instead.

#include <string>

void BlanksToUnderscores(std::string& text);
std::string RemoveExtension(const std::string& path);
std::string GetRestAfterKeyword(const std::string& line);
