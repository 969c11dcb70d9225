#pragma once

#include <string>
#include <vector>

/// The existing file of `folder` whose name equals `name` without regard to letter case (an
/// exact match first); nullopt-like empty text when there is none.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

/// The files of one study case and function: the case parameter file, the model list, the case
/// ground file, the calibration copy, the raw data, the auto-calibration raw data and results,
/// in the order a packed case holds them, and the packed case file. Each path is the existing
/// file when one of that name exists in another letter case.
struct CaseMemberFiles {
    static constexpr int kCount = 7;
    std::string members[kCount];
    std::string packed;
};

/// The member files of the case `path` (any file of the case: base name = path without its
/// extension) for instrument function `function`.
CaseMemberFiles BuildCaseMemberFiles(const std::string& path, int function);

/// Why a file handed to the program (dropped on its window) cannot be opened as a study case, in the
/// user's words and naming the file; empty when it can: its extension is one of a case's data file
/// extensions (".DT", ".AQ", ".CQ", ".CL", ".FC") followed by a function letter, and the parameter
/// file of that case (base name, ".DT" and the letter) exists and begins with the data file
/// identifier. Checked before anything else happens, so that a stray file leaves the open cases be.
std::string CaseFileRefusal(const std::string& path);

/// Deletes the files of one case that carry its function's letter: the base name of `casePath`
/// followed by ".DT", ".AQ", ".CQ", ".CL", ".FC" or ".PK" and the letter that ends `casePath`
/// (any letter case). Other files of the same base name (other functions' cases, the shared model
/// list and ground file, anything else) stay. Returns the paths that could not be deleted.
std::vector<std::string> DeleteCaseFiles(const std::string& casePath);

/// A case name typed with a folder in the open dialog ("/data/site/SITE1", "north/SITE1") opens
/// from that folder: its folder part replaces `folder` when absolute and is added to it when
/// relative, and the folder comes back without "." and ".." steps; `name` keeps the last part.
/// A plain name changes nothing.
void SplitTypedCaseName(std::string& folder, std::string& name);

/// Asks for a case's folder and name with an open-file dialog titled `title` (all files listed),
/// starting at `folder` + `name`; on OK sets both from the chosen path (its folder part and its
/// file name) and returns true. Cancel changes nothing.
bool ChooseCaseLocation(const std::string& title, std::string& folder, std::string& name);
