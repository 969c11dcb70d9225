#pragma once

#include <cstdint>
#include <string>

class M139Data;

// The case ground file (".001") of a study case: the ground model of the measurement site in the
// grammar of the ground-system file, limited to the frame texts, the layers, the reference points,
// the element records, the soil model and its controls, and the equivalent mode. The acquisition's
// case files read and write it through these two operations.

/// Writes the file atomically with `caseDate` (seconds since 1970) on its DATE line; 1, or 0 after
/// "Failed to create file: " and the path. Element records kept from a reading go back in place.
int WriteCaseGroundFile(M139Data& model, const std::string& path, std::int64_t caseDate);

/// Reads the file into the model, which is replaced only when the whole file was read; records
/// that no element can take are kept as read, with a warning shown with `showMessages`. Afterwards the model
/// keeps exactly one meter-position marker. 1, or 0 with the model unchanged: with `showMessages` after "File
/// Not Found: ", "Unexpected end of file: " or "Invalid File ID: " and the path.
int ReadCaseGroundFile(M139Data& model, const std::string& path, int showMessages, std::int64_t caseDate);
