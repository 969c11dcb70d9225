#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The path of a case's companion: every `from` in the file name of `path` replaced by `to`
/// ("SITE_P2P_01" and "SITE_VOSC_01"). Folders keep their names; nullopt when the file name holds no
/// `from`, so a case without the marker never names itself or an unrelated file as its companion.
std::optional<std::string> CompanionCasePath(const std::string& path, std::string_view from,
                                             std::string_view to);
