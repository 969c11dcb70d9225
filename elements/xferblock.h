#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// The byte block through which elements pack and unpack their transfer images: a block is
/// either written (it owns its bytes, sized once) or read (it looks at bytes it does not own,
/// such as the clipboard's). Every service works at the current position and advances it by what
/// it moved; a failing one returns 0, moves nothing and leaves the position where it was.
/// Integers are 32-bit little-endian, doubles 8-byte IEEE 754, texts their bytes and one zero.
class XferBlock {
public:
    /// A block of `size` zero bytes to write into, position 0.
    static XferBlock OpenWrite(std::size_t size);
    /// A block reading `bytes`, position 0; the bytes must outlive the block.
    static XferBlock OpenRead(std::span<const std::uint8_t> bytes);

    XferBlock(XferBlock&&) = default;
    XferBlock& operator=(XferBlock&&) = default;
    XferBlock(const XferBlock&) = delete;
    XferBlock& operator=(const XferBlock&) = delete;

    std::size_t Size() const { return m_view.size(); }
    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_view.size() - m_position; }
    /// The bytes of a written block (all of them, also those not written yet).
    const std::vector<std::uint8_t>& Bytes() const { return m_owned; }

    /// The next 32-bit integer without consuming it: the value when it is 0 or more, -1 for a
    /// negative value and when fewer than 4 bytes are left.
    int ReadCode() const;
    /// 1 when the next 4 bytes are the end marker -1.
    int AtEndMarker() const;

    int ReadBytes(void* destination, int n);
    int ReadInt(int& value);
    int ReadDouble(double& value);
    /// The zero-terminated text at the position; 0 when no zero byte lies inside the block.
    int ReadString(std::string& text);
    /// n doubles into `values`, resized to n only when they are all there.
    int ReadDoubles(std::vector<double>& values, int n);
    /// n texts, each cut to 255 bytes; `texts` is resized to n only when they are all there.
    int ReadStrings(std::vector<std::string>& texts, int n);
    /// n pairs of 32-bit integers; `pairs` is resized to n only when they are all there.
    int ReadIntPairs(std::vector<std::pair<int, int>>& pairs, int n);

    int WriteBytes(const void* source, int n);
    int WriteInt(int value);
    int WriteDouble(double value);
    int WriteString(const std::string& text);
    int WriteDoubles(const std::vector<double>& values);
    /// Writes the texts one by one; the first that does not fit fails, those before it stay.
    int WriteStrings(const std::vector<std::string>& texts);
    int WriteIntPairs(const std::vector<std::pair<int, int>>& pairs);

private:
    XferBlock() = default;
    bool Fits(std::size_t n) const { return n <= Remaining(); }
    /// Only a written block takes bytes.
    bool FitsWrite(std::size_t n) const { return !m_owned.empty() && Fits(n); }

    std::vector<std::uint8_t> m_owned;
    std::span<const std::uint8_t> m_view;
    std::size_t m_position = 0;
};

/// The end marker that closes a block of element images.
inline constexpr int kXferEndMarker = -1;
