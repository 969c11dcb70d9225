#include "forms/samplecontent.h"

#include <algorithm>

namespace forms {

std::string SampleText(int alignment, int lineCount) {
    if (alignment == 2)
        return "1234.56";
    const std::string line = "Sample text, 0.125 Qjy";
    if (lineCount <= 1)
        return line;
    std::string text;
    // A few lines show the spacing; a long field need not be filled to its end.
    const int shown = std::min(lineCount, 4);
    for (int i = 1; i <= shown; ++i) {
        text += "Line " + std::to_string(i) + ": " + line;
        if (i < shown)
            text += "\r\n";
    }
    return text;
}

}  // namespace forms
