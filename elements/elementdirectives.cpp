#include "elements/elementdirectives.h"

#include <algorithm>
#include <string>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/keyresourcelines.h"
#include "common/messagebox.h"
#include "common/tokenizer.h"

std::vector<ElementDirective> g_ElementDirectives;

namespace {

constexpr int kMaxTokens = 32;

int CategoryOfWord(const std::string& word) {
    static const char* const kWords[] = {"ELE", "AER", "REF", "REP", "CIV"};
    for (int i = 0; i < 5; ++i) {
        if (word == kWords[i])
            return i;
    }
    return -1;
}

}  // namespace

void LoadElementDirectives(int resourceNumber) {
    g_ElementDirectives.clear();
    FeedKeyResourceLines(resourceNumber, ParseElementDirectiveLine);
}

int ParseElementDirectiveLine(std::string_view line) {
    if (!line.empty() && line.front() == '!')
        return 1;
    std::string tokens[kMaxTokens];
    TokenizeQuotedLine(std::string(line), tokens, kMaxTokens);
    if (tokens[0] == "END")
        return 0;
    if (tokens[0] != "GRD_ELEMENT")
        return 1;
    ElementDirective row;
    row.iType = common::LeadingInt(tokens[1]);
    row.iCategory = CategoryOfWord(tokens[2]);
    if (row.iCategory < 0) {
        KyrMessageBox("Invalid CLASS CODE data in device list:\r\n" + std::string(line));
        return 0;
    }
    if (tokens[3] == "T") {
        row.iActive = 1;
    } else if (tokens[3] == "F") {
        row.iActive = 0;
    } else if (tokens[3] == "D") {
        row.iActive = g_DeveloperTree;
    } else {
        KyrMessageBox("Invalid T/F data in device list:\r\n" + std::string(line));
        return 0;
    }
    row.sClassLabel = tokens[4];
    row.sCode = tokens[5];
    row.sDescription = tokens[6];
    g_ElementDirectives.push_back(std::move(row));
    return 1;
}

const ElementDirective* FindElementDirective(int type) {
    auto it = std::find_if(g_ElementDirectives.begin(), g_ElementDirectives.end(),
                           [type](const ElementDirective& row) { return row.iType == type; });
    return it == g_ElementDirectives.end() ? nullptr : &*it;
}

int FindElementDirectiveByCode(std::string_view code) {
    for (std::size_t i = 0; i < g_ElementDirectives.size(); ++i) {
        if (g_ElementDirectives[i].sCode == code)
            return static_cast<int>(i);
    }
    return -1;
}

const ElementDirective* NextActiveElementDirective(int& position) {
    const int count = ElementDirectiveCount();
    for (position = std::max(position, 0); position < count; ++position) {
        if (g_ElementDirectives[position].iActive)
            return &g_ElementDirectives[position++];
    }
    return nullptr;
}

int CountActiveElementDirectives() {
    return static_cast<int>(std::count_if(g_ElementDirectives.begin(), g_ElementDirectives.end(),
                                          [](const ElementDirective& row) { return row.iActive != 0; }));
}

int ElementDirectiveCount() {
    return static_cast<int>(g_ElementDirectives.size());
}
