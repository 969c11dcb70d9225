/*
 * Gathers each line in one reused buffer, so the view given to parse is valid only during that
 * call.
 */
#include "common/keyresourcelines.h"

#include <string>

#include "common/resourceloader.h"

int FeedKeyResourceLines(int number, const std::function<int(std::string_view line)>& parse) {
    unsigned int size = 0;
    const char* bytes = LoadNumberedResource(number, "KEY", size);
    if (!bytes)
        return 0;
    std::string line;
    for (unsigned int i = 0; i < size; ++i) {
        const char c = bytes[i];
        // Two carriage returns in a row feed an empty line, unlike an empty remainder at the end.
        if (c == '\r') {
            if (!parse(line))
                return 1;
            line.clear();
        } else if (c != '\n' && static_cast<int>(line.size()) < kKeyResourceLineLength) {
            line.push_back(c);
        }
    }
    if (!line.empty())
        parse(line);
    return 1;
}
