/*
 * Moves ground-model elements and plain text through the platform clipboard. Copying sizes one
 * block for the images of all elements, writes them in order, closes it with the end marker and
 * publishes its bytes; pasting fetches the bytes and rebuilds elements until that marker. Readers
 * report failure by a message and a 0 return, and the element reader hands elements over only when
 * the whole block was read.
 */
#include "ground/elementclipboard.h"

#include <optional>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "elements/xferblock.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"

namespace {

/// Room a writer allocates beyond the images: the end marker and 4 spare bytes.
constexpr std::size_t kBlockReserve = 8;

const char* const kNoData = "No recognizable data in clipboard";
const char* const kInvalidCode = "ERROR in M139View::OnEditPaste - Invalid Electrode Code";

/// The registered name of a clipboard format, or null for an index outside the table.
const std::string* FormatName(int index) {
    if (index < 0 || index >= static_cast<int>(g_ClipboardFormats.size()))
        return nullptr;
    return &g_ClipboardFormats[static_cast<std::size_t>(index)];
}

}  // namespace

int CloseClipBoard1(XferBlock& block, int formatIndex) {
    if (!block.WriteInt(kXferEndMarker))
        KyrMessageBox("ERROR in CloseClipBoard1() - Buffer Overflow");
    platform::GetClipboard().SetData(g_ClipboardFormats[static_cast<std::size_t>(formatIndex)],
                                     block.Bytes());
    return 1;
}

int XferMemOpenRead(int formatIndex, std::vector<std::uint8_t>& bytes) {
    const std::string* format = FormatName(formatIndex);
    // A null name takes the same path as a clipboard without that format, so both end in the one
    // message below.
    auto data = format ? platform::GetClipboard().Data(*format) : std::nullopt;
    if (!data) {
        KyrMessageBox(kNoData);
        return 0;
    }
    bytes = std::move(*data);
    return 1;
}

void CopyTextToClipboard(const std::string& text) {
    platform::GetClipboard().SetText(text);
}

int GetClipboardText(std::string& text) {
    auto data = platform::GetClipboard().Text();
    if (!data) {
        KyrMessageBox(kNoData);
        return 0;
    }
    text = std::move(*data);
    return 1;
}

XferBlock WriteElementBlock(const std::vector<Electrode*>& elements) {
    std::size_t size = kBlockReserve;
    for (Electrode* element : elements)
        size += static_cast<std::size_t>(element->XferSize());
    XferBlock block = XferBlock::OpenWrite(size);
    for (Electrode* element : elements) {
        if (!element->XferToMem(block))
            break;
    }
    return block;
}

int CopyElementsToClipboard(const std::vector<Electrode*>& elements) {
    XferBlock block = WriteElementBlock(elements);
    // Must be measured before the end marker goes in. Images of 100 and 60 bytes give a block of
    // 168; both written leave 8, while a failure at the start of the second leaves 68 and gives 0.
    const bool complete = block.Remaining() == kBlockReserve;
    CloseClipBoard1(block, kElementClipboardFormat);
    return complete;
}

int ReadElementBlock(std::span<const std::uint8_t> bytes, ElementHost* host,
                     std::vector<std::unique_ptr<Electrode>>& elements) {
    elements.clear();
    XferBlock block = XferBlock::OpenRead(bytes);
    // Elements gather here first, so an early return destroys them and leaves the caller's list
    // empty.
    std::vector<std::unique_ptr<Electrode>> read;
    for (;;) {
        const int code = block.ReadCode();
        // A negative code alone does not end the block; without the end marker it falls through to
        // the invalid-code message.
        if (code < 0 && block.AtEndMarker())
            break;
        std::unique_ptr<Electrode> element = code < 0 ? nullptr : CreateElement(code, host);
        if (!element) {
            KyrMessageBox(kInvalidCode);
            return 0;
        }
        if (!element->XferFromMem(block))
            return 0;
        // An image can be read in full and still hold values the element refuses; one such element
        // drops the entire paste.
        if (const std::string fault = element->RangeFault(); !fault.empty()) {
            KyrMessageBox(
                common::CFormat("The elements on the clipboard are not pasted: the %s element \"%s\" %s.",
                                element->sCode.c_str(), element->sName.c_str(), fault.c_str()));
            return 0;
        }
        read.push_back(std::move(element));
    }
    elements = std::move(read);
    return 1;
}

int PasteElementsFromClipboard(ElementHost* host, std::vector<std::unique_ptr<Electrode>>& elements) {
    elements.clear();
    std::vector<std::uint8_t> bytes;
    if (!XferMemOpenRead(kElementClipboardFormat, bytes))
        return 0;
    return ReadElementBlock(bytes, host, elements);
}
