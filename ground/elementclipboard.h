#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class Electrode;
class ElementHost;
class XferBlock;

// The element block of the clipboard: the transfer images of the elements one after the other,
// then the end marker -1 (32-bit little-endian), then whatever bytes the block has beyond it.
// There is no header or count. The format is the clipboard format of index 1 in
// g_ClipboardFormats ("ZIV_M139_ELECTRODE_OBJECT"); any program can publish it, so a block read
// from the clipboard is untrusted.

/// Index of the element format in g_ClipboardFormats.
inline constexpr int kElementClipboardFormat = 1;

/// Appends the end marker (after "ERROR in CloseClipBoard1() - Buffer Overflow" when it does not
/// fit, publishing the block anyway) and puts the block's bytes on the clipboard under the format
/// of that index. Returns 1; 0 for an index outside the format table.
int CloseClipBoard1(XferBlock& block, int formatIndex);

/// The clipboard's data of the format of that index into `bytes`; "No recognizable data in
/// clipboard" and 0 when there is none.
int XferMemOpenRead(int formatIndex, std::vector<std::uint8_t>& bytes);

/// Puts a text on the clipboard.
void CopyTextToClipboard(const std::string& text);
/// The clipboard's text; "No recognizable data in clipboard" and 0 when there is none.
int GetClipboardText(std::string& text);

/// Packs the images of the elements in order into a block of 8 bytes more than they need; the
/// first image that fails ends the packing (after its message) and what was written stays.
XferBlock WriteElementBlock(const std::vector<Electrode*>& elements);

/// Copies the elements to the clipboard as one element block (Copy and Cut of the editor).
/// 0 when an image failed; the block holding the images before it is still published.
int CopyElementsToClipboard(const std::vector<Electrode*>& elements);

/// Reads every image of a block up to the end marker into new elements on the host. All or
/// nothing: a type without a class, a damaged image or a block without its end marker shows
/// one message and gives 0 with `elements` empty. An empty block gives 1 and no element.
int ReadElementBlock(std::span<const std::uint8_t> bytes, ElementHost* host,
                     std::vector<std::unique_ptr<Electrode>>& elements);

/// Reads the clipboard's element block (Paste of the editor, which then keeps the elements that
/// are editable in its view and places them); 0 after a message when there is none or it is
/// damaged.
int PasteElementsFromClipboard(ElementHost* host, std::vector<std::unique_ptr<Electrode>>& elements);
