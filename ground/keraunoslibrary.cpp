#include "ground/keraunoslibrary.h"

#include <string_view>

#include "common/ansitext.h"
#include "common/appfolders.h"
#include "common/cformat.h"
#include "common/pathresolver.h"
#include "common/textfile.h"
#include "common/tokenizer.h"

namespace {

constexpr int kMaxTokens = 64;

/// One tokenized line; `count` 0 for comments and empty lines.
struct LibraryLine {
    std::string text;
    std::string tokens[kMaxTokens];
    int count = 0;
    std::string Keyword() const { return common::AnsiToUpper(tokens[0]); }
    std::string Word(int i) const { return i < count ? tokens[i] : std::string(); }
};

/// Reads the next line that holds a keyword, in `key` upper-cased; false at the library's END
/// line or the end of the file.
bool ReadKeywordLine(common::TextFile& file, LibraryLine& line, std::string& key) {
    while (file.ReadLine(line.text)) {
        line.count =
            line.text.empty() || line.text[0] == '!' ? 0 : TokenizeLine(line.text, line.tokens, kMaxTokens);
        if (line.count == 0)
            continue;
        key = line.Keyword();
        return key != "END";
    }
    return false;
}

bool OpenLibrary(common::TextFile& file, const std::string& path, std::string& message) {
    if (file.OpenForReading(path))
        return true;
    message = "File not found: " + path;
    return false;
}

std::string InvalidLine(const std::string& path, const std::string& line) {
    return "Invalid data in file " + path + "\r\n" + line;
}

}  // namespace

std::string KeraunosLibraryPath() {
    const std::string root = GetInstallDir();
    return common::ResolvePath(root, "APPS/LSA/keraunos.lib").value_or(root + "/APPS/LSA/keraunos.lib");
}

bool ScanKeraunosLibrary(const std::string& path, KeraunosListing& listing, std::string& message) {
    listing = {};
    common::TextFile file;
    if (!OpenLibrary(file, path, message))
        return false;
    LibraryLine line;
    std::string name;
    int sets = 0;
    std::string key;
    while (ReadKeywordLine(file, line, key)) {
        if (key == "DATA_SET") {
            ++sets;
            listing.codes.push_back(common::AnsiToUpper(line.Word(1)));
            name = common::CFormat("Data Set %d", sets);
        } else if (key == "NAME") {
            if (std::string rest = GetRestAfterKeyword(line.text); !rest.empty())
                name = rest;
        } else if (key == "END_DATA_SET") {
            listing.names.push_back(name);
        }
    }
    // A set cut off by the end of the file still gets its name, so that both lists stay parallel.
    while (listing.names.size() < listing.codes.size())
        listing.names.push_back(name);
    return true;
}

bool LoadKeraunosDataSet(const std::string& path, const std::string& code, KeraunosDataSet& set,
                         std::string& message) {
    set = {};
    common::TextFile file;
    if (!OpenLibrary(file, path, message))
        return false;
    const std::string wanted = common::AnsiToUpper(code);
    enum class State { Outside, InSet, Crest, Rise } state = State::Outside;
    LibraryLine line;
    std::string key;
    while (ReadKeywordLine(file, line, key)) {
        if (key == "DATA_SET") {
            if (common::AnsiToUpper(line.Word(1)) == wanted)
                state = State::InSet;
        } else if (key == "NAME") {
            if (state == State::InSet)
                if (std::string rest = GetRestAfterKeyword(line.text); !rest.empty())
                    set.name = rest;
        } else if (key == "QUANTITY") {
            if (state != State::InSet)
                continue;
            const std::string quantity = common::AnsiToUpper(line.Word(1));
            if (quantity == "MAGNITUDE") {
                state = State::Crest;
            } else if (quantity == "RISE_TIME") {
                state = State::Rise;
            } else {
                message = "Invalid DATA_SET argument: " + line.Word(1);
                return false;
            }
        } else if (key == "SAMPLE") {
            if (state != State::Crest && state != State::Rise)
                continue;
            std::vector<double>& probabilities =
                state == State::Crest ? set.crestProbability : set.riseProbability;
            std::vector<double>& values = state == State::Crest ? set.crestCurrent : set.riseTime;
            const double p = common::LeadingDouble(line.Word(2));
            const double v = common::LeadingDouble(line.Word(3));
            if (line.count < 4 || (!values.empty() && (v <= values.back() || p > probabilities.back()))) {
                message = InvalidLine(path, line.text);
                return false;
            }
            probabilities.push_back(p);
            values.push_back(v);
        } else if (key == "END_QUANTITY") {
            if (state == State::Crest || state == State::Rise)
                state = State::InSet;
        } else if (key == "END_DATA_SET") {
            if (state != State::Outside)
                return true;
        } else {
            message = InvalidLine(path, line.text);
            return false;
        }
    }
    message = "Lightning Crest Data not found: " + wanted;
    return false;
}
