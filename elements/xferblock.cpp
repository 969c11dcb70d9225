/*
 * Moves integers, doubles, raw bytes and zero-terminated texts between a block's bytes and the
 * caller's variables. Room is measured on m_view for both kinds of block; a written block points
 * that view at its own m_owned, so it can also be read back. Each single-item service checks its
 * bounds first and advances m_position last. The list services test the whole count before looping
 * over the single-item ones, except WriteStrings, which finds out text by text.
 */
#include "elements/xferblock.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "common/littleendian.h"

namespace {

// Applied by ReadStrings alone; ReadString hands over a text of any length.
constexpr std::size_t kMaxStringsText = 255;

/// `n` items of 8 bytes each into `items` through `readItem`: an empty list for n <= 0, 0 with
/// nothing read when fewer than n items' bytes are `remaining`.
template <class Item, class ReadItem>
int ReadEightByteItems(std::vector<Item>& items, int n, std::size_t remaining, ReadItem readItem) {
    if (n <= 0) {
        items.clear();
        return 1;
    }
    // Dividing the bytes left avoids the overflow that n * 8 could give. With 20 bytes left, 20 /
    // 8 = 2, so n = 3 is refused before the list is resized.
    if (static_cast<std::size_t>(n) > remaining / 8)
        return 0;
    items.resize(static_cast<std::size_t>(n));
    // The results of readItem can be ignored because the room for all n items has just been
    // proved.
    for (Item& item : items)
        readItem(item);
    return 1;
}

}  // namespace

XferBlock XferBlock::OpenWrite(std::size_t size) {
    XferBlock block;
    block.m_owned.assign(size, 0);
    // The view refers to the vector's heap buffer, which stays in place when the block is moved.
    // m_owned must not be resized after this, or the view would dangle.
    block.m_view = block.m_owned;
    return block;
}

XferBlock XferBlock::OpenRead(std::span<const std::uint8_t> bytes) {
    XferBlock block;
    // m_owned stays empty here, and that emptiness is what makes the write services refuse a
    // reading block.
    block.m_view = bytes;
    return block;
}

// A result of -1 does not tell an end marker from another negative value or a short block;
// AtEndMarker does.
int XferBlock::ReadCode() const {
    const std::int32_t value = common::ReadLittleEndian<std::int32_t>(m_view, m_position).value_or(-1);
    return value >= 0 ? value : -1;
}

int XferBlock::AtEndMarker() const {
    // An empty optional equals no value, so fewer than 4 bytes left gives 0.
    return common::ReadLittleEndian<std::int32_t>(m_view, m_position) == kXferEndMarker;
}

int XferBlock::ReadBytes(void* destination, int n) {
    // Must come before the cast, which would turn a negative n into a huge size. The destination
    // is not touched.
    if (n <= 0)
        return 1;
    if (!Fits(static_cast<std::size_t>(n)))
        return 0;
    std::memcpy(destination, m_view.data() + m_position, static_cast<std::size_t>(n));
    m_position += static_cast<std::size_t>(n);
    return 1;
}

int XferBlock::ReadInt(int& value) {
    const std::optional<std::int32_t> read = common::ReadLittleEndian<std::int32_t>(m_view, m_position);
    if (!read)
        return 0;
    value = *read;
    m_position += 4;
    return 1;
}

int XferBlock::ReadDouble(double& value) {
    const std::optional<double> read = common::ReadLittleEndian<double>(m_view, m_position);
    if (!read)
        return 0;
    value = *read;
    m_position += 8;
    return 1;
}

int XferBlock::ReadString(std::string& text) {
    const auto begin = m_view.begin() + static_cast<std::ptrdiff_t>(m_position);
    const auto zero = std::find(begin, m_view.end(), std::uint8_t{0});
    if (zero == m_view.end())
        return 0;
    text.assign(begin, zero);
    // The extra 1 steps over the zero byte: "AB" read at position 10 leaves the position at 13.
    m_position += static_cast<std::size_t>(zero - begin) + 1;
    return 1;
}

int XferBlock::ReadDoubles(std::vector<double>& values, int n) {
    return ReadEightByteItems(values, n, Remaining(), [this](double& value) { ReadDouble(value); });
}

int XferBlock::ReadStrings(std::vector<std::string>& texts, int n) {
    if (n <= 0) {
        texts.clear();
        return 1;
    }
    // Each text takes at least its zero byte, so a count beyond the bytes left cannot be met.
    if (static_cast<std::size_t>(n) > Remaining())
        return 0;
    // Every ReadString that succeeds moves the position, so a failure halfway has to put it back.
    // The texts go into a local list for the same reason: the caller's list changes only on full
    // success.
    const std::size_t start = m_position;
    std::vector<std::string> read(static_cast<std::size_t>(n));
    for (std::string& text : read) {
        if (!ReadString(text)) {
            m_position = start;
            return 0;
        }
        // The cut comes after ReadString has passed the whole stored text, so the next read still
        // starts at the next text.
        if (text.size() > kMaxStringsText)
            text.resize(kMaxStringsText);
    }
    texts = std::move(read);
    return 1;
}

int XferBlock::ReadIntPairs(std::vector<std::pair<int, int>>& pairs, int n) {
    // Two 4-byte integers make one 8-byte item, which lets pairs share the helper used for
    // doubles.
    return ReadEightByteItems(pairs, n, Remaining(), [this](std::pair<int, int>& pair) {
        ReadInt(pair.first);
        ReadInt(pair.second);
    });
}

int XferBlock::WriteBytes(const void* source, int n) {
    if (n <= 0)
        return 1;
    if (!FitsWrite(static_cast<std::size_t>(n)))
        return 0;
    std::memcpy(m_owned.data() + m_position, source, static_cast<std::size_t>(n));
    m_position += static_cast<std::size_t>(n);
    return 1;
}

int XferBlock::WriteInt(int value) {
    if (m_owned.empty() || !common::WriteLittleEndian<std::int32_t>(m_owned, m_position, value))
        return 0;
    m_position += 4;
    return 1;
}

int XferBlock::WriteDouble(double value) {
    if (m_owned.empty() || !common::WriteLittleEndian(m_owned, m_position, value))
        return 0;
    m_position += 8;
    return 1;
}

int XferBlock::WriteString(const std::string& text) {
    // The terminating zero is counted too: a 5-character text needs 6 bytes.
    if (!FitsWrite(text.size() + 1))
        return 0;
    std::memcpy(m_owned.data() + m_position, text.data(), text.size());
    m_owned[m_position + text.size()] = 0;
    m_position += text.size() + 1;
    return 1;
}

int XferBlock::WriteDoubles(const std::vector<double>& values) {
    if (values.empty())
        return 1;
    // FitsWrite(8) also rejects a reading block; the division then covers the whole list, so the
    // writes below cannot run out of room halfway.
    if (!FitsWrite(8) || values.size() > Remaining() / 8)
        return 0;
    for (double value : values)
        WriteDouble(value);
    return 1;
}

int XferBlock::WriteStrings(const std::vector<std::string>& texts) {
    // After a failure the position stands behind the last text that fitted, not at the start of
    // the list.
    for (const std::string& text : texts) {
        if (!WriteString(text))
            return 0;
    }
    return 1;
}

int XferBlock::WriteIntPairs(const std::vector<std::pair<int, int>>& pairs) {
    if (pairs.empty())
        return 1;
    if (!FitsWrite(8) || pairs.size() > Remaining() / 8)
        return 0;
    for (const auto& [first, second] : pairs) {
        WriteInt(first);
        WriteInt(second);
    }
    return 1;
}
