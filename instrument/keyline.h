#pragma once

#include <array>
#include <functional>
#include <string>

namespace common {
class TextFile;
}

// One key line of the acquisition's text files, split the way every reader of them splits it:
// trimmed, cut into at most 64 tokens by TokenizeLine, token 0 upper-cased as the key. Values are
// read leniently (the leading number of a token, 0 without one); a value the line does not carry
// leaves the field it would fill as it was.

class KeyLine {
public:
    static constexpr int kMaxTokens = 64;

    /// Splits `line` (trimmed first); `maxTokens` limits the tokens taken.
    explicit KeyLine(const std::string& line, int maxTokens = kMaxTokens);

    /// The trimmed line.
    const std::string& Text() const { return m_text; }
    /// Token 0 in upper case; empty for a line without tokens.
    const std::string& Key() const { return m_key; }
    int Count() const { return m_count; }
    bool Has(int index) const { return index >= 0 && index < m_count; }
    const std::string& Token(int index) const { return m_tokens[static_cast<std::size_t>(index)]; }
    /// True for an empty line and for a comment line (first character "!").
    bool IsComment() const { return m_text.empty() || m_text[0] == '!'; }

    int Int(int index) const;
    double Real(int index) const;
    /// Sets `field` from token `index` when the line carries it.
    void Read(int index, int& field) const;
    void Read(int index, double& field) const;
    /// The text from character `column` of the trimmed line on; empty when the line is not longer.
    std::string From(std::size_t column) const;

private:
    std::string m_text;
    std::string m_key;
    std::array<std::string, kMaxTokens> m_tokens;
    int m_count = 0;
};

/// The file named by a line such as a model list's "FILE_NAME NAME.001 1": its last token that
/// holds a point. A name with blanks, or with letters beyond ASCII (the tokens split at those
/// bytes), spans several tokens, of which the last carries the extension. Empty without one.
std::string FileNameToken(const KeyLine& line);

/// Opens a text file whose first line must be `id`. Failures show, with `showMessages` set,
/// "File Not Found: ", "Unexpected end of file: " or "Invalid File ID: " with the line and path.
bool OpenIdentifiedFile(common::TextFile& file, const std::string& path, const std::string& id,
                        int showMessages);

/// Hands every line whose key is `keyword` to `take`, up to an "END" line or the end of the file.
/// A comment is a line whose very first character is "!" (the line is not trimmed for that test).
void ForEachKeywordLine(common::TextFile& file, const char* keyword,
                        const std::function<void(const KeyLine&)>& take);
