/*
 * Tests the byte image in which ground elements travel over the clipboard, from one packed element
 * up to a whole block. Expected bytes are laid out by hand with ImageBytes, so the packing code is
 * not checked against itself. A block is a run of element images closed by a -1 in the place of
 * the next type code. Copying packs elements into such a block, and pasting turns it back into
 * elements owned by the pasting model. A paste is all or nothing: damage gives one message and an
 * empty list, which the last two tests check with chosen and with random damage.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "elements/xferblock.h"
#include "ground/elementclipboard.h"
#include "platform/api/clipboard.h"
#include "platform/testing/memoryclipboard.h"
#include "platform/testing/scopedservice.h"
#include "tests/elements/elementfixture.h"

namespace {

using elementtest::ElementTest;
using elementtest::TestConductor;
using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

/// An image laid out by hand, as another program would write it.
class ImageBytes {
public:
    // Appends the value low byte first, so 2 becomes 02 00 00 00 and -1 becomes FF FF FF FF. The
    // cast to unsigned comes before the shift so that negative values split into the same bytes on
    // each compiler.
    ImageBytes& Int(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    ImageBytes& Double(double v) {
        // The bits are copied into an integer because a double cannot be shifted; the loop then
        // writes them low byte first, as Int does.
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    ImageBytes& Text(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        // The zero byte ends the text and is its only length information, so an empty text still
        // takes one byte.
        m_bytes.push_back(0);
        return *this;
    }
    /// An image of type 2 with the given parameters and auxiliary texts.
    ImageBytes& Conductor(const std::string& name, const std::vector<double>& parameters,
                          const std::vector<std::string>& aux = {}, const std::string& code = "HOR_CON") {
        // Type 2 comes first because the reader picks the class from it. The 3 is read back as
        // iGndLayer and the 1 as iSelectGroup. No end marker is added here: a caller that wants a
        // complete block appends Int(-1) itself.
        Int(2).Int(3).Int(1).Int(0).Double(1.0).Double(0.0);
        Text("MAIN-GND").Text("").Text(code).Text(name).Text("COPPER").Text("4/0");
        // The count is taken from the list, so a row can ask for too few or too many parameters
        // and the image still agrees with itself.
        Int(static_cast<std::int32_t>(parameters.size()));
        for (double p : parameters)
            Double(p);
        Int(static_cast<std::int32_t>(aux.size()));
        for (const auto& a : aux)
            Text(a);
        return *this;
    }
    // The reference lives only as long as the builder. A test that builds on a temporary copies
    // the result or uses it up within the same statement.
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

class ElementClipboard : public ElementTest {
protected:
    // googletest builds a new fixture for each test, so a test starts with an empty clipboard and
    // leaves nothing for the next one.
    platform::testing::ScopedService<platform::testing::MemoryClipboard> m_clipboard;

    std::unique_ptr<TestConductor> Make(const std::string& name) {
        auto element = elementtest::MakeTestConductor(&m_host);
        element->sName = name;
        return element;
    }

    /// The element block of `elements` as the editor's Copy writes it.
    Bytes Block(const std::vector<Electrode*>& elements) { return WriteElementBlock(elements).Bytes(); }

    // Pasted elements point at m_host through pDocument. As a member of the derived fixture, this
    // list is destroyed before the base class and its m_host.
    std::vector<std::unique_ptr<Electrode>> m_pasted;
};

TEST_F(ElementClipboard, ImageOfTheDocumentedExampleIs87Bytes) {
    auto element = Make("N");
    // With five of the six texts empty and the name "N", the texts take 5 + 2 = 7 bytes, which the
    // offset 43 further down relies on.
    element->sGroup.clear();
    element->sSdaGroup.clear();
    element->sCode.clear();
    element->sCondName.clear();
    element->sCondSize.clear();
    element->vParameters = {1, 2, 3, 4, 5};
    // The ends are in metres and the image holds feet: 0.3048 is 1, 0.6096 is 2, 0.9144 is 3,
    // 1.2192 is 4, and z = -1.524 becomes a depth of 5.
    element->first = {0.3048, 0.6096, -1.524};
    element->second = {0.9144, 1.2192, -1.524};
    ASSERT_EQ(element->XferSize(), 87) << "46 + 8 x 5 parameters + 1 for the name";

    // The block has exactly the size that XferSize reports, so a size too small fails the write
    // and one too large leaves bytes remaining.
    XferBlock block = XferBlock::OpenWrite(87);
    ASSERT_EQ(element->XferToMem(block), 1);
    EXPECT_EQ(block.Remaining(), 0u);
    ImageBytes expected;
    expected.Int(2).Int(0).Int(0).Int(0).Double(1.0).Double(0.0);
    expected.Text("").Text("").Text("").Text("N").Text("").Text("");
    expected.Int(5);
    for (double p : {1.0, 2.0, 3.0, 4.0, 5.0})
        expected.Double(p);
    expected.Int(0);
    ASSERT_EQ(expected.Get().size(), 87u);
    Bytes written = block.Bytes();
    // The parameters come from the geometry, in feet.
    for (std::size_t i = 0; i < 5; ++i) {
        double value;
        const std::size_t at = 43 + 8 * i;  // after 4 ints, 2 doubles, 7 text bytes and the count
        std::memcpy(&value, written.data() + at, 8);
        EXPECT_NEAR(value, 1.0 + static_cast<double>(i), 1e-12);
        // The parameters went through a unit conversion and may differ in the last bits. Once
        // checked with a tolerance, they are overwritten by the expected bytes so that the rest of
        // the image can be compared exactly.
        std::memcpy(written.data() + at, expected.Get().data() + at, 8);
    }
    EXPECT_EQ(written, expected.Get());

    // One byte short is enough to refuse the write. The message list holds this one message only,
    // so the exact fit above was silent.
    XferBlock small = XferBlock::OpenWrite(86);
    EXPECT_EQ(element->XferToMem(small), 0);
    EXPECT_THAT(Messages(), ElementsAre("ERROR in Electrode::XferToMem() - Buffer Overflow"));
}

TEST_F(ElementClipboard, ImageSizeCountsEveryTextAndParameter) {
    auto element = Make("Feeder");
    element->sSdaGroup = "S1";
    element->vAuxData = {"", "abc"};
    // The 46 fixed bytes are 4 ints (16), 2 doubles (16), 6 zero bytes of the texts (6) and the
    // two counts (8). Auxiliary texts bring their own zero byte, so "" adds 1 and "abc" adds 4,
    // for a total of 123.
    const int expected =
        46 + 8 * 5 + 8 /*MAIN-GND*/ + 2 + 7 /*HOR_CON*/ + 6 + 6 /*COPPER*/ + 3 + (0 + 1) + (3 + 1);
    EXPECT_EQ(element->XferSize(), expected);
    XferBlock block = XferBlock::OpenWrite(static_cast<std::size_t>(expected));
    EXPECT_EQ(element->XferToMem(block), 1);
    EXPECT_EQ(block.Remaining(), 0u) << "the size is exact";
}

TEST_F(ElementClipboard, CopyAndPasteGiveTheSameElements) {
    auto first = Make("First");
    first->sSdaGroup = "S ONE";
    first->iGndLayer = -1;
    first->iSelectGroup = 4;
    first->iLsaType = 2;
    first->dStrikingFactor = 0.8;
    first->dGroundLevel = -1.5;
    first->vAuxData = {"aux one", ""};
    // Only the geometry moves here; vParameters is not touched, which matters for the comparison
    // of the parameters below.
    first->second = {12.5, -3.25, first->second.z};
    auto second = Make("");
    second->sCondName = "COPPER CLAD";

    ASSERT_EQ(CopyElementsToClipboard({first.get(), second.get()}), 1);
    ASSERT_EQ(PasteElementsFromClipboard(&m_host, m_pasted), 1);
    ASSERT_EQ(m_pasted.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        Electrode& source = i == 0 ? static_cast<Electrode&>(*first) : *second;
        Electrode& back = *m_pasted[i];
        EXPECT_EQ(back.pDocument, &m_host) << "pasted elements belong to the pasting model";
        EXPECT_EQ(back.iType, source.iType);
        EXPECT_EQ(back.sName, source.sName);
        EXPECT_EQ(back.sGroup, source.sGroup);
        EXPECT_EQ(back.sSdaGroup, source.sSdaGroup);
        EXPECT_EQ(back.sCondName, source.sCondName);
        EXPECT_EQ(back.sCondSize, source.sCondSize);
        EXPECT_EQ(back.iGndLayer, source.iGndLayer);
        EXPECT_EQ(back.iSelectGroup, source.iSelectGroup);
        EXPECT_EQ(back.iLsaType, source.iLsaType);
        EXPECT_EQ(back.dStrikingFactor, source.dStrikingFactor);
        EXPECT_EQ(back.dGroundLevel, source.dGroundLevel);
        EXPECT_EQ(back.vAuxData, source.vAuxData);
        // Exact equality holds only if the copy also refreshed the source's vParameters from its
        // moved geometry, since the image is packed from the geometry.
        EXPECT_EQ(back.vParameters, source.vParameters) << "doubles travel bit for bit";
    }
    // The coordinate went from metres to feet and back, so unlike the parameters it is compared
    // with a tolerance.
    EXPECT_NEAR(static_cast<TestConductor&>(*m_pasted[0]).second.x, first->second.x, 1e-12);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ElementClipboard, EmptyCopyPublishesOnlyTheEndMarker) {
    ASSERT_EQ(CopyElementsToClipboard({}), 1);
    const auto data = platform::GetClipboard().Data("ZIV_M139_ELECTRODE_OBJECT");
    ASSERT_TRUE(data.has_value());
    // The marker is the int -1 followed by an int 0, 8 bytes in all. An empty copy is thus still a
    // valid block, and pasting it succeeds with no elements.
    EXPECT_EQ(*data, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(PasteElementsFromClipboard(&m_host, m_pasted), 1);
    EXPECT_TRUE(m_pasted.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ElementClipboard, PasteWithoutElementDataSaysSo) {
    std::string text;
    EXPECT_EQ(GetClipboardText(text), 0);
    // Data under another format name and plain text must not be taken for elements. The two equal
    // messages expected below come from the failed text read and the failed paste.
    platform::GetClipboard().SetData("ZIV_NETWORK_DEVICE_OBJECT", {1, 2, 3});
    CopyTextToClipboard("text");
    EXPECT_EQ(PasteElementsFromClipboard(&m_host, m_pasted), 0);
    EXPECT_THAT(Messages(),
                ElementsAre("No recognizable data in clipboard", "No recognizable data in clipboard"));
    EXPECT_EQ(GetClipboardText(text), 1);
    EXPECT_EQ(text, "text");
}

TEST_F(ElementClipboard, BlockServices) {
    ImageBytes image;
    image.Conductor("Peek", {0, 0, 1, 0, 1}).Int(-1).Int(12345);
    XferBlock block = XferBlock::OpenRead(image.Get());
    EXPECT_EQ(block.ReadCode(), 2);
    EXPECT_EQ(block.ReadCode(), 2) << "peeking does not consume";
    EXPECT_EQ(block.Position(), 0u);

    XferBlock text = XferBlock::OpenWrite(4);
    EXPECT_EQ(text.WriteString(""), 1);
    EXPECT_EQ(text.Position(), 1u) << "an empty text takes its zero byte";
    // "ab" takes 3 bytes with its zero byte, which fills the block to 4; after that not even an
    // empty text fits.
    EXPECT_EQ(text.WriteString("ab"), 1);
    EXPECT_EQ(text.WriteString(""), 0) << "nothing fits any more";
    EXPECT_EQ(text.Position(), 4u);

    const Bytes unterminated = {'a', 'b', 'c'};
    XferBlock open = XferBlock::OpenRead(unterminated);
    std::string value = "kept";
    EXPECT_EQ(open.ReadString(value), 0) << "a text never reads past the block";
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(open.Position(), 0u);
    std::vector<double> doubles = {7.0};
    EXPECT_EQ(open.ReadDoubles(doubles, 1), 0);
    EXPECT_EQ(doubles, std::vector<double>{7.0}) << "a failed read leaves the caller's vector";
    // Reading zero doubles needs no bytes, so it succeeds even in a block too short for one.
    EXPECT_EQ(open.ReadDoubles(doubles, 0), 1);
    EXPECT_EQ(open.ReadCode(), -1) << "fewer than 4 bytes left";

    XferBlock pairs = XferBlock::OpenWrite(20);
    EXPECT_EQ(pairs.WriteIntPairs({{1, -2}, {3, 4}}), 1);
    EXPECT_EQ(pairs.WriteIntPairs({{5, 6}}), 0) << "4 bytes left";
    // After the pairs 4 bytes are left: "x" takes 2, and "yz" needs 3 and fails. "w" would fit in
    // the last 2, but the position of 18 shows that writing stops at the first failure.
    EXPECT_EQ(pairs.WriteStrings({"x", "yz", "w"}), 0);
    EXPECT_EQ(pairs.Position(), 16u + 2u) << "the texts written before the one that did not fit stay";
    XferBlock back = XferBlock::OpenRead(pairs.Bytes());
    std::vector<std::pair<int, int>> read;
    EXPECT_EQ(back.ReadIntPairs(read, 2), 1);
    EXPECT_THAT(read, ElementsAre(std::pair{1, -2}, std::pair{3, 4}));
    std::vector<std::string> texts;
    EXPECT_EQ(back.ReadStrings(texts, 1), 1);
    EXPECT_THAT(texts, ElementsAre("x"));
    EXPECT_EQ(back.ReadStrings(texts, 1000), 0) << "more texts than bytes left";
    EXPECT_THAT(texts, ElementsAre("x"));
}

TEST_F(ElementClipboard, BlockFromAnotherProgramWithSpareBytesReads) {
    ImageBytes block;
    // Six parameters are one more than the element's own copy writes, and the extra one must be
    // kept. The marker here is the -1 alone, without the 0 that the copy adds.
    block.Conductor("From outside", {1, 2, 3, 4, 5, 6}, {"A1", "B 2"}).Int(-1);
    // These 400 bytes would be an invalid type code if they were read, so the test passes only if
    // reading stops at the marker.
    for (int i = 0; i < 100; ++i)
        block.Int(0x7F7F7F7F);
    ASSERT_EQ(ReadElementBlock(block.Get(), &m_host, m_pasted), 1);
    ASSERT_EQ(m_pasted.size(), 1u);
    EXPECT_EQ(m_pasted[0]->sName, "From outside");
    EXPECT_EQ(m_pasted[0]->iGndLayer, 3);
    EXPECT_EQ(m_pasted[0]->iSelectGroup, 1);
    EXPECT_EQ(m_pasted[0]->vParameters, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m_pasted[0]->nParameters, 6);
    EXPECT_THAT(m_pasted[0]->vAuxData, ElementsAre("A1", "B 2"));
}

/// Replaces the 4 bytes at `offset` by a 32-bit value.
Bytes Patched(Bytes bytes, std::size_t offset, std::int32_t value) {
    // The caller's bytes stay as they are because the parameter is a copy. The offset is not
    // checked: offset + 4 must not exceed the size.
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    return bytes;
}

TEST_F(ElementClipboard, DamagedBlocksPasteNothing) {
    // A good image, then a second image that each row damages. Whatever the damage, the paste
    // shows one message and gives no element at all, the good first one included.
    const Bytes good = ImageBytes().Conductor("Good", {0, 0, 1, 0, 1}).Get();
    const std::size_t second = good.size();
    // The parameter count of image 2: after 4 ints, 2 doubles and the texts "MAIN-GND", "",
    // "HOR_CON", "Two", "COPPER" and "4/0" with their zero bytes.
    const std::size_t countAt = second + 4 * 4 + 2 * 8 + 9 + 1 + 8 + 4 + 7 + 4;
    auto block = [&](const Bytes& image) {
        Bytes b = good;
        b.insert(b.end(), image.begin(), image.end());
        return b;
    };
    auto withMarker = [&](const Bytes& image) {
        Bytes b = block(image);
        ImageBytes marker;
        // The same 8 bytes that a copy appends. With them the full block is 114 + 113 + 8 = 235
        // bytes.
        marker.Int(-1).Int(0);
        b.insert(b.end(), marker.Get().begin(), marker.Get().end());
        return b;
    };
    const Bytes image2 = ImageBytes().Conductor("Two", {0, 0, 2, 0, 1}).Get();
    const Bytes full = withMarker(image2);
    // Writing the 5 that should already be there changes nothing only if countAt is right;
    // otherwise the rows below would damage some other field.
    ASSERT_EQ(Patched(full, countAt, 5), full) << "the offset of the parameter count";

    const char* const overflow = "ERROR in Electrode::XferFromMem() - Buffer Overflow";
    // ReadCode also gives -1 when fewer than 4 bytes are left, so a block that just ends must be
    // told apart from one with a real marker.
    const char* const invalidCode = "ERROR in M139View::OnEditPaste - Invalid Electrode Code";
    const char* const wrongCode = "ERROR in Electrode::XferFromMem() - Invalid Electrode Code";
    const char* const badParameters = "ERROR in Electrode::XferFromMem() - Invalid Parameters";
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    // A header with valid ints and doubles, followed by 50 letters and no zero byte, so the first
    // text runs to the end of the block.
    Bytes noZero = block(ImageBytes().Int(2).Int(0).Int(0).Int(0).Double(1).Double(0).Get());
    noZero.insert(noZero.end(), 50, 'x');
    // The cut leaves the count and 6 bytes of the first double. size() - 8 is the marker's -1, and
    // countAt + 4 + 40 steps over the count and five doubles to the auxiliary count. The huge
    // counts, times 8 for doubles, exceed 32 bits, so a size check that wraps would let them
    // through. In the last row the image ends where its counts say, and the 36 after it is read as
    // the next type code, which has no class.
    const Case cases[] = {
        {"cut inside the second image", Bytes(full.begin(), full.begin() + static_cast<long>(countAt + 10)),
         overflow},
        {"no end marker", block(image2), invalidCode},
        {"a negative code in place of the marker", Patched(full, full.size() - 8, -7), invalidCode},
        {"a type without a class", Patched(full, second, 36), invalidCode},
        {"a type beyond the table", Patched(full, second, 99), invalidCode},
        {"a negative parameter count", Patched(full, countAt, -1), overflow},
        {"a parameter count beyond the block", Patched(full, countAt, 0x7FFFFFFF), overflow},
        {"an auxiliary count beyond the block", Patched(full, countAt + 4 + 40, 0x10000000), overflow},
        {"a text without its zero byte", noZero, overflow},
        {"fewer parameters than the class decodes",
         withMarker(ImageBytes().Conductor("Short", {1, 2, 3}).Get()), badParameters},
        {"a parameter that is not a number",
         withMarker(ImageBytes().Conductor("NaN", {0, 0, std::nan(""), 0, 1}).Get()), badParameters},
        {"an infinite parameter", withMarker(ImageBytes().Conductor("Inf", {0, 0, 1, 0, HUGE_VAL}).Get()),
         badParameters},
        {"a code of another class",
         withMarker(ImageBytes().Conductor("Rod", {0, 0, 1, 0, 1}, {}, "SGR_ROD").Get()), wrongCode},
        {"an image longer than it says",
         withMarker(ImageBytes().Conductor("Long", {0, 0, 1, 0, 1}).Int(36).Int(0).Get()), invalidCode},
    };
    for (const Case& c : cases) {
        m_user->Clear();
        // Leaves an entry in the list beforehand, so the check for an empty list proves that a
        // failed read clears what the caller passed in.
        m_pasted.push_back(nullptr);
        EXPECT_EQ(ReadElementBlock(c.bytes, &m_host, m_pasted), 0) << c.name;
        EXPECT_TRUE(m_pasted.empty()) << c.name;
        EXPECT_THAT(Messages(), ElementsAre(c.message)) << c.name;
    }
}

TEST_F(ElementClipboard, DamagedBlocksNeverCrashOrPasteHalfWay) {
    // Seeded mutations of a block of three images. A paste either takes every image of the block
    // (each a well-formed element that packs again to the size it reports) or nothing, after
    // exactly one message. Runs under the address sanitizer in CI: a read outside the block fails.
    auto a = Make("Alpha");
    a->vAuxData = {"x", "yy"};
    auto b = Make("");
    b->sSdaGroup = "S B";
    auto c = Make("Gamma");
    const Bytes seed = Block({a.get(), b.get(), c.get()});
    const unsigned firstSeed = 20240517;
    const unsigned seedCount = 3000;
    std::printf("element block mutations: seeds %u to %u\n", firstSeed, firstSeed + seedCount - 1);
    int refused = 0;
    for (unsigned s = firstSeed; s < firstSeed + seedCount; ++s) {
        // Each seed has its own generator, so a failing seed can be repeated alone without running
        // the ones before it.
        std::mt19937 rng(s);
        Bytes bytes = seed;
        // Values that mean something in some field: -1 is the end marker, 2 the type of these
        // images, 36 a type without a class, and the two extremes strain the count checks.
        static const std::int32_t kHostile[] = {-1, 0, 1, 2, 5, 35, 36, 44, 255, 0x7FFFFFFF, INT32_MIN};
        const int edits = 1 + static_cast<int>(rng() % 3);
        // An earlier edit may have cut the block to nothing, and rng() % 0 would be undefined.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 4) {
                case 0:
                    // Patched does not check its range, so an edit that would start in the last 3
                    // bytes is skipped.
                    if (at + 4 <= bytes.size())
                        bytes = Patched(bytes, at, kHostile[rng() % std::size(kHostile)]);
                    break;
                case 1:
                    bytes[at] = static_cast<std::uint8_t>(rng());
                    break;
                case 2:
                    bytes.resize(at);
                    break;
                case 3:
                    // Dropping one byte shifts all fields after it, so counts and type codes are
                    // then read from the wrong places.
                    bytes.erase(bytes.begin() + static_cast<long>(at));
                    break;
            }
        }
        m_user->Clear();
        // The list still holds the elements of the previous accepted seed, so it must be replaced
        // and not added to.
        const int result = ReadElementBlock(bytes, &m_host, m_pasted);
        if (!result) {
            ++refused;
            ASSERT_TRUE(m_pasted.empty()) << "seed " << s;
            ASSERT_EQ(Messages().size(), 1u) << "seed " << s;
            continue;
        }
        ASSERT_TRUE(Messages().empty()) << "seed " << s;
        std::size_t total = 0;
        for (const auto& element : m_pasted) {
            ASSERT_EQ(element->nParameters, static_cast<int>(element->vParameters.size())) << "seed " << s;
            // More parameters than the class decodes are allowed, fewer are not.
            ASSERT_GE(element->nParameters, TestConductor::kParameterCount) << "seed " << s;
            for (double value : element->vParameters)
                ASSERT_TRUE(std::isfinite(value)) << "seed " << s;
            total += static_cast<std::size_t>(element->XferSize());
        }
        // Not an equality: the marker takes space too, and a -1 written over a type code ends the
        // block early with the images before it still valid.
        ASSERT_LE(total, bytes.size()) << "seed " << s << ": the elements hold no more than the block";
    }
    // Guards the test itself: if the mutations stopped doing damage, the checks on refused blocks
    // would hardly run. The bound is a third of the 3000 seeds.
    EXPECT_GT(refused, 1000) << "most damage is refused";
}

}  // namespace
