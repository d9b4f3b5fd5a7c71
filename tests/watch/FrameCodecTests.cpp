#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <fstream>
#include <limits>
#include <string>

#include "platform/watch/FrameCodec.hpp"
#include "support/TestSupport.hpp"

#if defined(__SANITIZE_ADDRESS__)
// The allocator's own interface (its header does not come with every compiler).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void*);
}
#endif

using namespace platform;

namespace {

// A dictionary written piece by piece, keys out of order and one twice, reads as
// the same dictionary a whole encode gives (the last of a repeated key wins).
TEST(FrameCodecTest, ADictionaryWrittenInPiecesReadsAsAWhole) {
    const PlistDictionary body{{"a", 1}, {"b", PlistArray{2.0, "x"}}};
    std::string pieces;
    FrameCodec::encodeDictionaryHead(pieces, 4);
    FrameCodec::encodeKey(pieces, "z");
    FrameCodec::encodeAppend(pieces, PropertyList(true));
    FrameCodec::encodeKey(pieces, "body");
    FrameCodec::encodeAppend(pieces, body, 1);
    FrameCodec::encodeKey(pieces, "k");
    FrameCodec::encodeAppend(pieces, PropertyList(1));
    FrameCodec::encodeKey(pieces, "k");
    FrameCodec::encodeAppend(pieces, PropertyList("last"));
    auto back = FrameCodec::decode(pieces);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (PropertyList(PlistDictionary{{"z", true}, {"body", body}, {"k", "last"}})));

    // The nesting bound counts from where the piece sits.
    std::string deep;
    EXPECT_THROW(FrameCodec::encodeAppend(deep, body, FrameCodec::kMaxDepth), std::runtime_error);
}

TEST(FrameCodecTest, EveryTypeSurvives) {
    const PropertyList value = PlistDictionary{
        {"int", std::numeric_limits<long long>::min()},
        {"real", -0.5},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"bool", false},
        {"date", testsupport::referenceDate()},
        {"data", Data{0, 255, 7}},
        {"text", "Grüße 🍅"},
        {"null", nullptr},
        {"nested", PlistArray{PlistDictionary{{"x", PlistArray{}}}, 3, 3.0}},
    };
    auto back = FrameCodec::decode(FrameCodec::encode(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
    EXPECT_EQ(back->dictionaryValue()->at("real").type(), PropertyList::Type::real);
    auto nan = FrameCodec::decode(FrameCodec::encode(std::nan("")));
    ASSERT_TRUE(nan && nan->realValue());
    EXPECT_TRUE(std::isnan(*nan->realValue()));
}

// The bytes a peer reads: fixed for good. Every type, both sizes of key and string,
// empty containers, negative and large numbers, text beyond ASCII.
TEST(FrameCodecTest, TheWireBytesStayTheSame) {
    const PropertyList value = PlistDictionary{
        {"", PlistArray{}},
        {"a key longer than sixteen bytes", "a string longer than sixteen bytes"},
        {"bool", PlistArray{true, false}},
        {"data", Data{0, 255, 7}},
        {"date", Date(-1.5)},
        {"int", PlistArray{std::numeric_limits<long long>::min(), -1, 0, 258}},
        {"null", nullptr},
        {"real", PlistArray{-0.5, 1e300}},
        {"text", "Grüße 🍅"},
        {"nested", PlistArray{PlistDictionary{{"x", PlistDictionary{}}}}},
    };
    const std::string hex =
        "090000000a0000000008000000000000001f61206b6579206c6f6e676572207468616e207369787465656e2062797465730500"
        "0000226120737472696e67206c6f6e676572207468616e207369787465656e20627974657300000004626f6f6c080000000202"
        "010000000464617461070000000300ff07000000046461746506bff800000000000000000003696e7408000000040380000000"
        "0000000003ffffffffffffffff030000000000000000030000000000000102000000066e65737465640800000001090000000100"
        "000001780900000000000000046e756c6c00000000047265616c080000000204bfe0000000000000047e37e43c8800759c0000"
        "000474657874050000000c4772c3bcc39f6520f09f8d85";
    std::string expected;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        expected.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));

    EXPECT_EQ(FrameCodec::encode(value), expected);
    std::string appended = "head";
    FrameCodec::encodeAppend(appended, *value.dictionaryValue());
    EXPECT_EQ(appended, "head" + expected);
    auto back = FrameCodec::decode(expected);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value);
    EXPECT_EQ(FrameCodec::encode(*back), expected);
}

TEST(FrameCodecTest, RefusesWhatIsNotOneWellFormedValue) {
    PropertyList deep = PlistArray{};
    for (int i = 0; i < FrameCodec::kMaxDepth; ++i) deep = PlistArray{deep};
    EXPECT_THROW(FrameCodec::encode(deep), std::runtime_error);

    const std::string good = FrameCodec::encode(PlistDictionary{{"key", "value"}});
    EXPECT_TRUE(FrameCodec::decode(good));
    for (std::size_t cut = 0; cut < good.size(); ++cut) EXPECT_FALSE(FrameCodec::decode(good.substr(0, cut))) << cut;
    EXPECT_FALSE(FrameCodec::decode(good + std::string(1, '\0')));
    EXPECT_FALSE(FrameCodec::decode(std::string("\x0a", 1))) << "unknown tag";
    EXPECT_FALSE(FrameCodec::decode(std::string("\x05\x00\x00\x00\x02\xc0\xaf", 7))) << "overlong UTF-8";
    EXPECT_FALSE(FrameCodec::decode(std::string("\x05\x00\x00\x00\x03\xed\xa0\x80", 8))) << "a surrogate";
    EXPECT_FALSE(FrameCodec::decode(std::string("\x09\xff\xff\xff\xff", 5))) << "a count past the bytes";

    // Text checked whole, whatever its length and wherever the fault sits.
    auto text = [](std::string bytes) {
        const auto n = static_cast<std::uint32_t>(bytes.size());
        return std::string{'\x05', static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                           static_cast<char>(n)} +
               bytes;
    };
    const std::string ascii(37, 'a');
    const std::string oneEntry("\x09\x00\x00\x00\x01", 5);  // a dictionary of one entry; its key follows
    EXPECT_TRUE(FrameCodec::decode(text(ascii + "\xf4\x8f\xbf\xbf" + ascii))) << "the last code point";
    for (const std::string bad : {"\xf4\x90\x80\x80", "\xe2\x82", "\x80", "\xff", "\xc3("}) {
        for (std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{31}, ascii.size()}) {
            std::string bytes = ascii;
            bytes.insert(at, bad);
            EXPECT_FALSE(FrameCodec::decode(text(bytes))) << at;
            // The same fault in a key.
            std::string key = oneEntry + text(bytes).substr(1) + std::string(1, '\0');
            EXPECT_FALSE(FrameCodec::decode(key)) << at;
        }
    }
    EXPECT_TRUE(FrameCodec::decode(oneEntry + text(ascii).substr(1) + std::string(1, '\0')));
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the process's resident size says little (quarantined blocks,
// shadow pages); its allocator tells each block made and freed, so the bytes the
// decoder holds are counted exactly.
std::atomic<bool> gCounting{false};
std::atomic<long long> gHeld{0};
std::atomic<long long> gPeak{0};

void counted(const volatile void*, std::size_t size) {
    if (!gCounting.load(std::memory_order_relaxed)) return;
    const long long held = gHeld += static_cast<long long>(size);
    for (long long peak = gPeak.load(); held > peak && !gPeak.compare_exchange_weak(peak, held);) {
    }
}

void uncounted(const volatile void* block) {
    if (gCounting.load(std::memory_order_relaxed))
        gHeld -= static_cast<long long>(__sanitizer_get_allocated_size(block));
}

// The most heap the call held at once, in kB.
long peakKilobytesDuring(const std::function<void()>& call) {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(counted, uncounted) != 0;
    if (!installed) return -1;
    gHeld = 0;
    gPeak = 0;
    gCounting = true;
    call();
    gCounting = false;
    return static_cast<long>(gPeak.load() / 1024);
}
#else
// The most memory this process held since the last reset, in kB (the kernel's peak).
long peakKilobytes(bool reset) {
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// How much the process's peak grew during the call, in kB.
long peakKilobytesDuring(const std::function<void()>& call) {
    if (peakKilobytes(true) < 0) return -1;
    const long before = peakKilobytes(false);
    call();
    return peakKilobytes(false) - before;
}
#endif

std::string arrayHead(std::uint32_t count) {
    return {'\x08', static_cast<char>(count >> 24), static_cast<char>(count >> 16), static_cast<char>(count >> 8),
            static_cast<char>(count)};
}

// A frame of nested arrays, each claiming as many elements as bytes remain after its
// head, is refused without making room for all of those claims level by level.
TEST(FrameCodecTest, NestedCountsAreBoundByTheBytesLeftAtTheirLevel) {
    constexpr std::size_t kFrame = 256 * 1024;
    std::string frame;
    for (int level = 0; level < FrameCodec::kMaxDepth; ++level)
        frame += arrayHead(static_cast<std::uint32_t>(kFrame - frame.size() - 5));
    frame.resize(kFrame, '\0');  // nulls, one byte each
    const long held = peakKilobytesDuring([&] { EXPECT_FALSE(FrameCodec::decode(frame)); });
    ASSERT_GE(held, 0) << "the memory held cannot be measured here";
    // Each level's claim alone is about 10 MB of elements; all 64 of them near 700 MB.
    EXPECT_LT(held, 100 * 1024) << "kB held while decoding";

    // Counts that the bytes can hold still read, however deep.
    std::string fits;
    for (int level = 0; level < 3; ++level) fits += arrayHead(2) + std::string(1, '\0');
    fits += arrayHead(0);
    auto back = FrameCodec::decode(fits);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (PropertyList(PlistArray{nullptr, PlistArray{nullptr, PlistArray{nullptr, PlistArray{}}}})));
    // One byte short for the outer array's last element: refused.
    EXPECT_FALSE(FrameCodec::decode(fits.substr(0, fits.size() - 1)));
    // A dictionary's entries keep five bytes each for the ones still to come, no more.
    const std::string entry("\x00\x00\x00\x01k", 5);
    const std::string dictionary = std::string("\x09\x00\x00\x00\x02", 5) + entry + arrayHead(5) +
                                   std::string(5, '\0') + std::string("\x00\x00\x00\x01m", 5) + '\0';
    auto entries = FrameCodec::decode(dictionary);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->dictionaryValue()->size(), 2u);
    EXPECT_FALSE(FrameCodec::decode(dictionary.substr(0, dictionary.size() - 1)));
}

}  // namespace
