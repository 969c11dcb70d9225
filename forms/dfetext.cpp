/*
 * Converts form files between their binary words and an editable text, in both directions.
 * DumpDfeText joins the bytes into words, writes the header as named lines and walks the records
 * by their length words; a record that does not fit its kind's field list is written as plain
 * numbers. CompileDfeText hands the text to a Compiler, which first splits it into lines of tokens
 * and then builds the words in file order. Both directions take the names, types and order of
 * record fields from the table in Schemas, so a change there alters dumping and compiling
 * together.
 */
#include "forms/dfetext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "forms/formpreview.h"
#include "forms/itemkind.h"

namespace forms {
namespace {

// How a field is stored: Colour and Float take two words, Text a count word and one word per
// character, OptionalWord one word or none.
enum class FieldType { Words, Colour, Float, Text, OptionalWord };

struct Field {
    std::string name;
    FieldType type = FieldType::Words;
    int count = 1;  // number of words of a Words field
};

// Layout of one record kind after the length, kind, group and id words, which all kinds share. The
// field order is the word order in the record.
struct KindSchema {
    ItemKind kind;
    const char* keyword;
    bool hasVersionAndRect;  // false for the polygon, whose r4 is the vertex count
    std::vector<Field> fields;
};

using F = FieldType;

// Reads a kind's field list: blank-separated names in record order, where `name` is one word,
// `name*4` four words, `name?` an optional word at the record's end, and `name:colour`,
// `name:float`, `name:text` the other field types.
std::vector<Field> ParseFieldList(std::string_view list) {
    static const std::map<std::string_view, FieldType> kTypes = {
        {"colour", F::Colour}, {"float", F::Float}, {"text", F::Text}};
    std::vector<Field> fields;
    for (std::size_t start = 0; start < list.size();) {
        // Taking the list's size when no blank is left makes the last item end there; start then
        // passes the size and the loop stops.
        const std::size_t blank = std::min(list.find(' ', start), list.size());
        std::string_view item = list.substr(start, blank - start);
        start = blank + 1;
        Field field;
        if (const auto colon = item.find(':'); colon != std::string_view::npos) {
            // An unknown type name makes at() throw. A colon is looked for first, so a typed field
            // can be neither optional nor repeated.
            field.type = kTypes.at(item.substr(colon + 1));
            item = item.substr(0, colon);
        } else if (item.back() == '?') {
            field.type = F::OptionalWord;
            item.remove_suffix(1);
        } else if (const auto star = item.find('*'); star != std::string_view::npos) {
            field.count = std::stoi(std::string(item.substr(star + 1)));
            item = item.substr(0, star);
        }
        field.name = std::string(item);
        fields.push_back(std::move(field));
    }
    return fields;
}

const std::vector<KindSchema>& Schemas() {
    struct KindFields {
        ItemKind kind;
        const char* keyword;
        bool hasVersionAndRect;
        const char* fields;
    };
    // Field names and keywords are part of the text format, so renaming one makes texts written
    // earlier fail to compile. A keyword must differ from "record" and "end", which Records
    // handles itself. Where a list is split over several literals, each piece but the last needs
    // its closing blank, or two names would merge. Optional fields must stand last.
    static const KindFields kKinds[] = {
        {ItemKind::Button, "button", true,
         "background:colour text_colour:colour type frame face weight align flags caption:text"},
        {ItemKind::Picture, "picture", true, "frame placement stretch file:text location?"},
        {ItemKind::TextBox, "text_box", true,
         "text_colour:colour background:colour frame reserved align face weight italic"},
        {ItemKind::EditBox, "edit_box", true,
         "text_colour:colour background:colour frame reserved align face weight italic max_length? lines? "
         "auto_hscroll? auto_vscroll? scroll_bars? capitals?"},
        {ItemKind::StatusBox, "status_box", true,
         "text_colour:colour background:colour frame align face weight italic text:text"},
        {ItemKind::Plot, "plot", true,
         "text_colour:colour area_colour:colour tick_colour:colour grid_colour:colour frame face weight "
         "text_size italic grid reserved x_scale y1_scale y2_scale x_reading curve_readings*4 x_title:text "
         "y1_title:text y2_title:text title:text legend curve5_reading min_x_span:float min_y1_span:float "
         "min_y2_span:float cursor_any_height?"},
        {ItemKind::Rectangle, "rectangle", true, "fill:colour line:colour frame filled"},
        {ItemKind::Ellipse, "ellipse", true, "arc*4 fill:colour line:colour reserved filled arc_mode"},
        {ItemKind::Polygon, "polygon", false, "fill:colour line:colour line_width filled engraved"},
        {ItemKind::Table, "table", true,
         "head_text:colour head_background:colour cell_text:colour cell_background:colour frame head_face "
         "head_weight head_italic head_align cell_face cell_weight cell_italic cell_align row_headings "
         "column_headings hscroll vscroll row_height column_width width_mode selection_mode"},
        {ItemKind::DrawBox, "draw_box", true, "background:colour frame filled"},
        {ItemKind::EditGrid, "edit_grid", true,
         "head_text:colour head_background:colour cell_text:colour background:colour head_face head_weight "
         "head_italic head_align cell_face cell_weight cell_italic cell_align frame row_headings scroll_bar "
         "block_selection visible_rows columns head_width scroll_width column_widths*4"},
        {ItemKind::List, "list", true, "text_colour:colour background:colour face weight italic align"},
        {ItemKind::OpenGlBox, "opengl_box", true, "frame clear_colour:colour"},
    };
    // Built once at first use and never changed, so the pointers that SchemaOfKind and
    // SchemaOfKeyword return into it stay valid.
    static const std::vector<KindSchema> schemas = [] {
        std::vector<KindSchema> list;
        for (const KindFields& k : kKinds)
            list.push_back({k.kind, k.keyword, k.hasVersionAndRect, ParseFieldList(k.fields)});
        return list;
    }();
    return schemas;
}

// Returns null for a kind without a schema; StructuredRecord then gives up and the record is
// dumped as numbers.
const KindSchema* SchemaOfKind(int kind) {
    for (const auto& s : Schemas()) {
        if (static_cast<int>(s.kind) == kind)
            return &s;
    }
    return nullptr;
}

const KindSchema* SchemaOfKeyword(std::string_view keyword) {
    for (const auto& s : Schemas()) {
        if (keyword == s.keyword)
            return &s;
    }
    return nullptr;
}

// One word for the first record's position, two for the form colour, three settings, three
// reserved words and the maximum width: 1 + 2 + 3 + 3 + 1 = 10.
constexpr int kHeaderWords = 10;
constexpr int kWordsPerLine = 16;

// ---------------------------------------------------------------- dumping

std::string Number(int v) {
    return std::to_string(v);
}

// The value holds red in its lowest byte, so the bytes are printed in reverse: 0x00332211 becomes
// #112233. The short form has no room for the top byte, so a value with that byte set is written
// as eight hexadecimal digits.
std::string ColourText(std::uint32_t c) {
    char buffer[16];
    if ((c >> 24) != 0) {
        std::snprintf(buffer, sizeof buffer, "0x%08X", c);
    } else {
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    return buffer;
}

std::string FloatText(std::uint32_t bits) {
    const float f = std::bit_cast<float>(bits);
    char buffer[64];
    // Infinities and NaNs are written as their bits, since a NaN's payload would be lost in a
    // decimal text; infinity becomes 0x7F800000.
    if (!std::isfinite(f)) {
        std::snprintf(buffer, sizeof buffer, "0x%08X", bits);
        return buffer;
    }
    // Without a precision, to_chars gives the shortest text that reads back as the same float, for
    // example 1.5 for the bits 0x3FC00000.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    std::string text(buffer, r.ptr);
    // Keep a negative zero apart from zero through its bits.
    if (f == 0.0f && bits != 0) {
        std::snprintf(buffer, sizeof buffer, "0x%08X", bits);
        return buffer;
    }
    return text;
}

std::string QuotedText(const std::string& text) {
    std::string out = "\"";
    // The loop variable is unsigned so that a character such as E9 compares as 233 and prints as
    // \xE9 instead of a sign-extended number.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return out + "\"";
}

// Writes words 16 to a line and repeats the name on each, so 40 words give lines of 16, 16 and 8.
// ReadWordLines joins such neighbouring lines again.
void WordLines(std::string& out, const char* name, std::span<const std::int16_t> words) {
    // An empty list still gets its name line, so a block keeps its mark in the text.
    if (words.empty()) {
        out += name;
        out += "\n";
        return;
    }
    for (std::size_t i = 0; i < words.size(); i += kWordsPerLine) {
        out += name;
        for (std::size_t k = i; k < words.size() && k < i + kWordsPerLine; ++k) {
            out += ' ';
            out += Number(words[k]);
        }
        out += "\n";
    }
}

// Joins two words, low word first; the caller must have checked that both exist. The inner casts
// to unsigned matter: the words -1 and 0 give 0x0000FFFF, while a sign-extended low word would set
// the upper half too.
std::uint32_t Pair(std::span<const std::int16_t> w, std::size_t at) {
    return static_cast<std::uint16_t>(w[at]) |
           (static_cast<std::uint32_t>(static_cast<std::uint16_t>(w[at + 1])) << 16);
}

// The block of a record when its words follow the kind's field list exactly, else nothing.
std::optional<std::string> StructuredRecord(std::span<const std::int16_t> record) {
    // Relies on the caller for the first two words; DumpDfeText passes records of at least three.
    // The length word itself is not written out, because Compiler::Record computes it again.
    const KindSchema* schema = SchemaOfKind(record[1]);
    if (schema == nullptr || record.size() < 5)
        return std::nullopt;
    std::string out = std::string(schema->keyword) + "\n";
    out += "group " + Number(record[2]) + "\n";
    out += "id " + Number(record[3]) + "\n";
    std::size_t p = 4;
    const std::size_t end = record.size();
    if (schema->hasVersionAndRect) {
        if (end < 9)
            return std::nullopt;
        out += "version " + Number(record[4]) + "\n";
        out += "rect " + Number(record[5]) + " " + Number(record[6]) + " " + Number(record[7]) + " " +
               Number(record[8]) + "\n";
        p = 9;
    } else {
        const int n = record[4];
        // Three points, for instance, take words 5 to 10, so the record needs at least 11 words
        // and the fields start at word 11. The check comes before the loop because the loop reads
        // without testing.
        if (n < 0 || 5 + 2 * static_cast<std::size_t>(n) > end)
            return std::nullopt;
        out += "points";
        for (int i = 0; i < n; ++i) {
            out += " " + Number(record[5 + 2 * static_cast<std::size_t>(i)]) + "," +
                   Number(record[6 + 2 * static_cast<std::size_t>(i)]);
        }
        out += "\n";
        p = 5 + 2 * static_cast<std::size_t>(n);
    }
    for (const Field& f : schema->fields) {
        switch (f.type) {
            case F::Words: {
                if (p + static_cast<std::size_t>(f.count) > end)
                    return std::nullopt;
                out += f.name;
                for (int i = 0; i < f.count; ++i) {
                    out += ' ';
                    out += Number(record[p++]);
                }
                out += "\n";
                break;
            }
            case F::OptionalWord:
                // Once the end is reached, the remaining optional fields are left out too. Those
                // present are thus an unbroken run from the first, as Compiler::Record demands.
                if (p < end)
                    out += std::string(f.name) + " " + Number(record[p++]) + "\n";
                break;
            case F::Colour:
            case F::Float:
                if (p + 2 > end)
                    return std::nullopt;
                out += std::string(f.name) + " " +
                       (f.type == F::Colour ? ColourText(Pair(record, p)) : FloatText(Pair(record, p))) +
                       "\n";
                p += 2;
                break;
            case F::Text: {
                if (p >= end)
                    return std::nullopt;
                const int n = record[p++];
                // ParseText accepts no more than 127 characters, so a longer text could not be
                // compiled from a structured block.
                if (n < 0 || n > 127 || p + static_cast<std::size_t>(n) > end)
                    return std::nullopt;
                std::string text;
                for (int i = 0; i < n; ++i) {
                    // The character E9 must be stored as -23. A stored 233 has the same low byte
                    // but would come back as -23, so such a record is written as numbers instead.
                    const std::int16_t w = record[p++];
                    // Only words that hold their character sign-extended come back from a text.
                    if (w != static_cast<std::int16_t>(static_cast<signed char>(w & 0xFF)))
                        return std::nullopt;
                    text += static_cast<char>(w & 0xFF);
                }
                out += std::string(f.name) + " " + QuotedText(text) + "\n";
                break;
            }
        }
    }
    // Words beyond the last field have no name to be written under, so the whole block built so
    // far is dropped in favour of the raw form.
    if (p != end)
        return std::nullopt;
    return out;
}

// ---------------------------------------------------------------- compiling

struct Line {
    // Counted from 1 with blank lines included, so error messages match the line an editor shows.
    int number = 0;
    std::vector<std::string> tokens;
};

// Carries a finished message up to CompileDfeText. It does not derive from std::exception and so
// needs its own handler there.
struct CompileError {
    std::string text;
};

// Never returning is part of its contract: ParseColour ends in this call without a return value.
[[noreturn]] void Throw(const Line& line, const std::string& text) {
    throw CompileError{"line " + std::to_string(line.number) + ": " + text};
}

// Splits a line into tokens: blank-separated words and double-quoted texts (kept with their quotes).
std::vector<std::string> Tokenize(std::string_view text, int number) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
            ++i;
            continue;
        }
        std::size_t start = i;
        // A quote opens a text only at the start of a token; inside a word it is an ordinary
        // character. Blanks within the quotes belong to the token.
        if (text[i] == '"') {
            ++i;
            // A backslash skips the next character as well, so an escaped quote does not close the
            // text. The step of two may pass the end of the line, which the check below reports as
            // unterminated.
            while (i < text.size() && text[i] != '"')
                i += text[i] == '\\' ? 2 : 1;
            if (i >= text.size())
                throw CompileError{"line " + std::to_string(number) + ": unterminated text"};
            ++i;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
                ++i;
        }
        tokens.emplace_back(text.substr(start, i - start));
    }
    return tokens;
}

// The whole token must be a number within the limits, which default to the range of a signed word.
// So -32768 passes, while 40000, 12a and +5 are refused; from_chars takes no plus sign.
int ParseInt(const Line& line, const std::string& token, long lo = -32768, long hi = 32767) {
    long value = 0;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), value);
    if (r.ec != std::errc() || r.ptr != token.data() + token.size() || value < lo || value > hi) {
        Throw(line, "\"" + token + "\" is not a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi));
    }
    return static_cast<int>(value);
}

// Expects the digits without a prefix, which the callers cut off. More than 32 bits overflow and
// are reported like a bad digit.
std::uint32_t ParseHex(const Line& line, const std::string& digits) {
    std::uint32_t value = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) {
        Throw(line, "\"" + digits + "\" is not a hexadecimal number");
    }
    return value;
}

std::uint32_t ParseColour(const Line& line, const std::string& token) {
    if (token.size() == 7 && token[0] == '#') {
        const std::uint32_t rgb = ParseHex(line, token.substr(1));
        // Swaps red and blue and leaves green where it is: #112233 is read as 0x112233 and becomes
        // 0x332211, the reverse of ColourText.
        return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    }
    if (token.size() == 10 && token.rfind("0x", 0) == 0)
        return ParseHex(line, token.substr(2));
    Throw(line, "\"" + token + "\" is not a colour (#RRGGBB or 0xXXXXXXXX)");
}

// Returns the bits of the float, ready for PutPair, not its numeric value. A token of 0x and eight
// digits is taken as the bits themselves, which is how FloatText writes values that need it.
std::uint32_t ParseFloat(const Line& line, const std::string& token) {
    if (token.size() == 10 && token.rfind("0x", 0) == 0)
        return ParseHex(line, token.substr(2));
    float value = 0;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), value);
    if (r.ec != std::errc() || r.ptr != token.data() + token.size())
        Throw(line, "\"" + token + "\" is not a number");
    return std::bit_cast<std::uint32_t>(value);
}

std::string ParseText(const Line& line, const std::string& token) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        Throw(line, "a text must be in double quotes");
    std::string text;
    // Runs between the two quotes only, hence the bound one short of the token's end.
    for (std::size_t i = 1; i + 1 < token.size(); ++i) {
        char c = token[i];
        if (c != '\\') {
            text += c;
            continue;
        }
        if (i + 2 >= token.size())
            Throw(line, "a text ends in an escape");
        const char e = token[++i];
        if (e == '"' || e == '\\') {
            // Here i stands on the x. Two digits must follow and the closing quote after them, so
            // i + 3 still has to lie inside the token.
            text += e;
        } else if (e == 'x' && i + 3 < token.size()) {
            text += static_cast<char>(ParseHex(line, token.substr(i + 1, 2)));
            i += 2;
        } else {
            Throw(line, "unknown escape in a text");
        }
    }
    // Measured after the escapes are resolved: \x41 counts as one character, not four.
    if (text.size() > 127)
        Throw(line, "a text holds at most 127 characters");
    return text;
}

// Turns one form text into file bytes. The constructor only splits lines; Run then reads them
// front to back, with m_next as the shared read position and m_words as the growing output. Both
// carry over between calls, so an object is meant for a single Run. Errors leave either step as a
// CompileError.
class Compiler {
public:
    explicit Compiler(std::string_view text) {
        int number = 0;
        std::size_t start = 0;
        // Start may equal the size, after a final line break or for an empty text. That yields one
        // more empty line, which is dropped for having no tokens.
        while (start <= text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string_view raw =
                text.substr(start, end == std::string_view::npos ? text.npos : end - start);
            ++number;
            auto tokens = Tokenize(raw, number);
            if (!tokens.empty())
                m_lines.push_back({number, std::move(tokens)});
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }

    std::vector<std::uint8_t> Run() {
        if (m_lines.empty())
            throw CompileError{"line 1: empty form text"};
        const Line& first = m_lines[0];
        if (first.tokens.size() != 2 || first.tokens[0] != "DFE" ||
            (first.tokens[1] != "form" && first.tokens[1] != "raw")) {
            Throw(first, "a form text starts with \"DFE form\" or \"DFE raw\"");
        }
        m_next = 1;
        if (first.tokens[1] == "raw") {
            ReadWordLines("words");
        } else {
            Header();
            Records();
            ReadWordLines("tail");
        }
        // This line may follow either form and stands last, as the byte it holds comes after all
        // words. Anything still unread afterwards is an error.
        if (m_next < m_lines.size() && m_lines[m_next].tokens[0] == "odd_byte") {
            const Line& line = m_lines[m_next++];
            if (line.tokens.size() != 2)
                Throw(line, "odd_byte takes one value");
            m_oddByte = ParseInt(line, line.tokens[1], 0, 255);
        }
        if (m_next < m_lines.size())
            Throw(m_lines[m_next], "unexpected \"" + m_lines[m_next].tokens[0] + "\"");
        std::vector<std::uint8_t> bytes;
        bytes.reserve(m_words.size() * 2 + 1);
        for (std::int16_t w : m_words) {
            // Low byte first: the word 0x1234 is stored as 34 12, the order in which DumpDfeText
            // joins the bytes.
            const auto u = static_cast<std::uint16_t>(w);
            bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        if (m_oddByte)
            bytes.push_back(static_cast<std::uint8_t>(*m_oddByte));
        return bytes;
    }

private:
    // Fields of a block: every name once.
    using Block = std::map<std::string, const Line*>;

    // Collects the lines up to the next block start by their first token, so the fields of a block
    // may come in any order. The map points into m_lines and owns nothing.
    Block TakeBlock() {
        Block block;
        while (m_next < m_lines.size() && !IsBlockStart(m_lines[m_next])) {
            const Line& line = m_lines[m_next++];
            if (!block.emplace(line.tokens[0], &line).second)
                Throw(line, "\"" + line.tokens[0] + "\" given twice");
        }
        return block;
    }

    // Block keywords stand alone on their line; word lists and the polygon's points may be empty.
    static bool IsBlockStart(const Line& line) {
        // A field that lost its values also looks like a block start. With "group" alone on its
        // line, the block ends there and Need reports "group" as missing.
        const std::string& keyword = line.tokens[0];
        if (keyword == "header_words" || keyword == "words" || keyword == "tail" || keyword == "odd_byte")
            return true;
        return line.tokens.size() == 1 && keyword != "points";
    }

    // Fetches a mandatory field with exactly the given number of values and takes it out of the
    // block, so that NoLeftovers finds just the unknown names. The returned line belongs to
    // m_lines and outlives the erased entry.
    const Line& Need(Block& block, const Line& where, const char* name, std::size_t values) {
        auto it = block.find(name);
        if (it == block.end())
            Throw(where, std::string("\"") + name + "\" is missing");
        const Line& line = *it->second;
        if (line.tokens.size() != values + 1) {
            Throw(line, std::string("\"") + name + "\" takes " + std::to_string(values) + " value(s)");
        }
        block.erase(it);
        return line;
    }

    void NoLeftovers(const Block& block) {
        if (!block.empty())
            Throw(*block.begin()->second, "unknown field \"" + block.begin()->first + "\"");
    }

    void Put(int v) { m_words.push_back(static_cast<std::int16_t>(v)); }
    // Low word first, as Pair and DfeReader::Colour expect it.
    void PutPair(std::uint32_t v) {
        Put(static_cast<std::int16_t>(v & 0xFFFF));
        Put(static_cast<std::int16_t>(v >> 16));
    }

    // The order of the Put calls fixes the position of each header word, whatever the order of the
    // lines in the text.
    void Header() {
        const Line& where = m_lines[0];
        Block block = TakeBlock();
        const int first =
            ParseInt(where, Need(block, where, "first_record", 1).tokens[1], kHeaderWords, 32767);
        Put(first);
        PutPair(ParseColour(where, Need(block, where, "form_colour", 1).tokens[1]));
        for (const char* name : {"scaling_mode", "footer_mode", "size_fraction"}) {
            const Line& line = Need(block, where, name, 1);
            Put(ParseInt(line, line.tokens[1]));
        }
        const Line& reserved = Need(block, where, "reserved", 3);
        for (int i = 1; i <= 3; ++i)
            Put(ParseInt(reserved, reserved.tokens[static_cast<std::size_t>(i)]));
        // Has to follow the reserved words, since it replaces one that is already in m_words. Each
        // group sets the bit of its number: groups 1 and 3 give 2 + 8 = 10, and naming a group
        // twice changes nothing.
        if (auto it = block.find("hidden_at_opening"); it != block.end()) {
            const Line& line = *it->second;
            block.erase(it);
            if (m_words[kHiddenGroupsWord] != 0)
                Throw(line, "\"hidden_at_opening\" needs the first reserved word to be 0");
            int mask = 0;
            for (std::size_t i = 1; i < line.tokens.size(); ++i)
                mask |= 1 << ParseInt(line, line.tokens[i], 1, 15);
            m_words[kHiddenGroupsWord] = static_cast<std::int16_t>(static_cast<std::uint16_t>(mask));
        }
        const Line& width = Need(block, where, "max_width", 1);
        Put(ParseInt(width, width.tokens[1]));
        NoLeftovers(block);
        // Words between the header and the first record.
        const std::size_t before = m_words.size();
        ReadWordLines("header_words");
        // The given position is checked, not corrected. A first_record of 12 needs exactly two
        // header_words, because ten words are already there.
        if (static_cast<int>(m_words.size()) != first) {
            Throw(where, "first_record is " + std::to_string(first) + " but the header holds " +
                             std::to_string(m_words.size()) + " words (before: " + std::to_string(before) +
                             ")");
        }
    }

    // Appends the numbers of all neighbouring lines with this name. Having no such line is no
    // error, and a bare name adds nothing.
    void ReadWordLines(const char* name) {
        while (m_next < m_lines.size() && m_lines[m_next].tokens[0] == name) {
            const Line& line = m_lines[m_next++];
            for (std::size_t i = 1; i < line.tokens.size(); ++i)
                Put(ParseInt(line, line.tokens[i]));
        }
    }

    void Records() {
        while (true) {
            if (m_next >= m_lines.size())
                Throw(m_lines.back(), "the form text lacks its \"end\" line");
            const Line& head = m_lines[m_next++];
            if (head.tokens.size() != 1)
                Throw(head, "a block starts with its keyword alone");
            const std::string& keyword = head.tokens[0];
            if (keyword == "end")
                return;
            const std::size_t start = m_words.size();
            if (keyword == "record") {
                ReadWordLines("words");
                // DumpDfeText applies the same minimum when it walks the records; anything shorter
                // would stop that walk.
                if (m_words.size() - start < 3)
                    Throw(head, "a raw record needs its length, kind and group words");
                // The length counts its own word, so "words 4 99 1 0" is valid while a first
                // number of 3 or 5 is not. A wrong length would shift the start of every record
                // after it.
                if (m_words[start] != static_cast<std::int16_t>(m_words.size() - start)) {
                    Throw(head, "a raw record's first word must be its length in words");
                }
                continue;
            }
            const KindSchema* schema = SchemaOfKeyword(keyword);
            if (schema == nullptr)
                Throw(head, "unknown block \"" + keyword + "\"");
            Record(head, *schema);
        }
    }

    void Record(const Line& head, const KindSchema& schema) {
        Block block = TakeBlock();
        const std::size_t start = m_words.size();
        // The length is known only when all fields are written, so the place is held here and
        // start remembers it.
        Put(0);  // length, set below
        Put(static_cast<int>(schema.kind));
        for (const char* name : {"group", "id"}) {
            const Line& line = Need(block, head, name, 1);
            Put(ParseInt(line, line.tokens[1]));
        }
        if (schema.hasVersionAndRect) {
            const Line& version = Need(block, head, "version", 1);
            Put(ParseInt(version, version.tokens[1]));
            const Line& rect = Need(block, head, "rect", 4);
            for (int i = 1; i <= 4; ++i)
                Put(ParseInt(rect, rect.tokens[static_cast<std::size_t>(i)]));
        } else {
            auto it = block.find("points");
            if (it == block.end())
                Throw(head, "\"points\" is missing");
            const Line& points = *it->second;
            block.erase(it);
            // The keyword is a token too: "points 0,0 10,0 10,5" has four tokens and gives a count
            // of 3. A bare "points" gives 0.
            Put(static_cast<int>(points.tokens.size()) - 1);
            for (std::size_t i = 1; i < points.tokens.size(); ++i) {
                const auto& t = points.tokens[i];
                const auto comma = t.find(',');
                if (comma == std::string::npos)
                    Throw(points, "a point is written x,y");
                Put(ParseInt(points, t.substr(0, comma)));
                Put(ParseInt(points, t.substr(comma + 1)));
            }
        }
        // Set at the first optional field left out. If an edit_box gave "lines" without
        // "max_length", its word would land in the place of "max_length", so any later optional
        // field is refused.
        bool optionalEnded = false;
        for (const Field& f : schema.fields) {
            if (f.type == F::OptionalWord) {
                auto it = block.find(f.name);
                if (it == block.end()) {
                    optionalEnded = true;
                    continue;
                }
                const Line& line = *it->second;
                if (optionalEnded)
                    Throw(line, std::string("\"") + f.name + "\" needs the optional fields before it");
                if (line.tokens.size() != 2)
                    Throw(line, std::string("\"") + f.name + "\" takes 1 value(s)");
                Put(ParseInt(line, line.tokens[1]));
                block.erase(it);
                continue;
            }
            const Line& line =
                Need(block, head, f.name.c_str(), f.type == F::Words ? static_cast<std::size_t>(f.count) : 1);
            switch (f.type) {
                case F::Words:
                    for (int i = 1; i <= f.count; ++i)
                        Put(ParseInt(line, line.tokens[static_cast<std::size_t>(i)]));
                    break;
                case F::Colour:
                    PutPair(ParseColour(line, line.tokens[1]));
                    break;
                case F::Float:
                    PutPair(ParseFloat(line, line.tokens[1]));
                    break;
                case F::Text: {
                    const std::string text = ParseText(line, line.tokens[1]);
                    Put(static_cast<int>(text.size()));
                    // Going through signed char stores E9 as -23 whether or not plain char is
                    // signed, which is the form StructuredRecord recognises as text.
                    for (char c : text)
                        Put(static_cast<signed char>(c));
                    break;
                }
                case F::OptionalWord:
                    break;
            }
        }
        // A misspelt optional field is caught only here, since its absence under the right name is
        // allowed.
        NoLeftovers(block);
        const std::size_t length = m_words.size() - start;
        // The length has to fit the signed word at the start of the record.
        if (length > 32767)
            Throw(head, "the record is longer than 32767 words");
        m_words[start] = static_cast<std::int16_t>(length);
    }

    // Left unchanged after the constructor, because blocks hold pointers to its elements.
    std::vector<Line> m_lines;
    std::size_t m_next = 0;
    std::vector<std::int16_t> m_words;
    // Empty when the text names no odd byte, which differs from a byte of value 0.
    std::optional<int> m_oddByte;
};

}  // namespace

std::string DumpDfeText(std::span<const std::uint8_t> bytes) {
    // The division drops a last single byte, which is written as odd_byte at the end.
    std::vector<std::int16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    }
    const int count = static_cast<int>(words.size());
    std::string out;
    const int first = count >= kHeaderWords ? words[0] : -1;
    // The data counts as a form only if the first record starts behind the header and no later
    // than the end. Fewer than ten words give -1 and so take the raw form.
    if (first < kHeaderWords || first > count) {
        out += "DFE raw\n";
        WordLines(out, "words", words);
    } else {
        const std::span<const std::int16_t> w(words);
        out += "DFE form\n";
        out += "first_record " + Number(first) + "\n";
        out += "form_colour " + ColourText(Pair(w, 1)) + "\n";
        out += "scaling_mode " + Number(w[3]) + "\n";
        out += "footer_mode " + Number(w[4]) + "\n";
        out += "size_fraction " + Number(w[5]) + "\n";
        // The first reserved word holds the groups hidden at opening (groups 1 to 15) when it can.
        const auto hidden = static_cast<std::uint16_t>(w[kHiddenGroupsWord]);
        // Group numbers start at 1, so a value with bit 0 set cannot be written as groups and
        // stays a plain number. The value 6 is listed as groups 1 and 2, with 0 in its reserved
        // place; Compiler::Header insists on that 0.
        const bool groups = hidden != 0 && (hidden & 1u) == 0;
        out += "reserved " + Number(groups ? 0 : w[6]) + " " + Number(w[7]) + " " + Number(w[8]) + "\n";
        out += "max_width " + Number(w[9]) + "\n";
        if (groups) {
            out += "hidden_at_opening";
            for (int g = 1; g < 16; ++g) {
                if ((hidden >> g) & 1u)
                    out += " " + Number(g);
            }
            out += "\n";
        }
        if (first > kHeaderWords)
            WordLines(out, "header_words",
                      w.subspan(kHeaderWords, static_cast<std::size_t>(first - kHeaderWords)));
        int position = first;
        while (position < count) {
            const int length = w[static_cast<std::size_t>(position)];
            // The minimum of three also keeps the loop from standing still on a length of zero or
            // running backwards on a negative one. Whatever cannot be walked goes into the tail
            // below.
            if (length < 3 || position + length > count)
                break;
            const auto record =
                w.subspan(static_cast<std::size_t>(position), static_cast<std::size_t>(length));
            out += "\n";
            if (auto block = StructuredRecord(record)) {
                out += *block;
            } else {
                out += "record\n";
                WordLines(out, "words", record);
            }
            position += length;
        }
        // Written even when there are no records, because Compiler::Records stops only at this
        // line.
        out += "\nend\n";
        if (position < count)
            WordLines(out, "tail", w.subspan(static_cast<std::size_t>(position)));
    }
    if (bytes.size() % 2 != 0)
        out += "odd_byte " + Number(bytes.back()) + "\n";
    return out;
}

// Returns false with a message in error when the text is not valid. The output bytes are assigned
// only after Run has finished, so a failure leaves them as they were, and success leaves error
// untouched.
bool CompileDfeText(std::string_view text, std::vector<std::uint8_t>& bytes, std::string& error) {
    try {
        // Stands inside the try block because the constructor already throws on an unterminated
        // text.
        Compiler compiler(text);
        bytes = compiler.Run();
        return true;
    } catch (const CompileError& e) {
        error = e.text;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

}  // namespace forms
