#pragma once

#include <string>

/// Copies the files of `source` whose title equals the folder's own title into `destination`
/// under the destination's title (overwriting); 0 with a message when the folder cannot be made.
int CopyCaseFolder(const std::string& source, const std::string& destination);
/// Deletes every entry of the folder, then the folder; 0 with a message on failure.
int DeleteFolder(const std::string& folder);
