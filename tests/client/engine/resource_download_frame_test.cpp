/*
 * Checks the frame format of resource downloads and the unpacking of packed resources. Test bytes
 * come from BuildRequestFrame, from ResourceServer::AnswerFrame or, where a header has to misstate
 * what follows, from Header. Answers go through Reader into a TResourceFrameReader, which keeps an
 * unfinished frame between Feed calls and hands finished records on to DecodeAnswerRecord. The
 * unpacking tests damage copies of a stream from ResourceServer::Pack7QZip and compare what
 * Unpack7QZip returns; the last one also bounds the memory it takes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/engine/resource_frame.h"
#include "tests/support/peak_allocation.h"
#include "tests/support/resource_server.h"

using test_support::ResourceServer;

namespace {

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Copies the struct byte for byte. The size goes in unchecked, which lets a test declare a
// negative or huge one, or one that doesn't match the bytes it appends.
std::string Header(uint32_t magic, uint32_t kind, int32_t size) {
  TResourceFrameHeader h{};
  h.Magic = magic;
  h.Kind = kind;
  h.Size = size;
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

// Feeds `pieces` in turn and records the names of the answers handed out.
struct Reader {
  TResourceFrameReader reader;
  std::vector<std::string> names;
  void Feed(const std::string& piece) {
    reader.Feed(Bytes(piece), [this](uint32_t kind, std::span<const uint8_t> record) {
      // A record that fails to decode still leaves an entry, so it can be told from a frame that
      // was skipped before this callback.
      auto answer = DecodeAnswerRecord(kind, record);
      names.push_back(answer ? std::to_string(kind) + ":" + answer->Name : "untrusted");
    });
  }
};

TEST(ResourceFrame, RequestFrameLayout) {
  const std::string one = BuildRequestFrame(1, {"Items"});
  // The header takes 24 bytes, "Items" 5, CR LF 2 and the closing zero byte 1: 24 + 8 = 32.
  ASSERT_EQ(one.size(), 32u);
  EXPECT_EQ(one.substr(0, 12), std::string("\x55\xAA\x55\xAA\x01\0\0\0\x08\0\0\0", 12));
  EXPECT_EQ(one.substr(12, 12), std::string(12, '\0'));
  EXPECT_EQ(one.substr(24), std::string("Items\r\n\0", 8));

  // Lines of 7 + 2 and 6 + 2 bytes make 17, and a single zero byte closes the whole list, not each
  // line.
  const std::string two = BuildRequestFrame(2, {"Items|3", "Hum|12"});
  EXPECT_EQ(two.substr(4, 8), std::string("\x02\0\0\0\x12\0\0\0", 8));  // N = 17 + 1
  EXPECT_EQ(two.substr(24), std::string("Items|3\r\nHum|12\r\n\0", 18));

  EXPECT_EQ(BuildRequestFrame(1, {}), "");
}

TEST(ResourceFrame, AnswerRecordIsCheckedAndNameClamped) {
  std::string frame = ResourceServer::AnswerFrame(2, "Items", 12, 1, "abcd");
  std::string record = frame.substr(24);
  auto answer = DecodeAnswerRecord(2, Bytes(record));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Name, "Items");
  EXPECT_EQ(answer->Index, 12);
  EXPECT_EQ(answer->Status, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer->Data.data()), answer->Data.size()), "abcd");

  std::string clamped = record;
  clamped[0] = static_cast<char>(200);  // length byte beyond the 43-byte field
  EXPECT_EQ(DecodeAnswerRecord(2, Bytes(clamped))->Name.size(), 43u);

  struct Case {
    const char* what;
    int32_t data_size;
    std::size_t record_size;
  };
  // The size field sits at bytes 48 to 51. "abcd" has four bytes, so a size of 5 reaches past the
  // record; the 40-byte record ends before the field and is left unpatched.
  for (const Case& c : {Case{"DataSize past the record", 5, record.size()}, Case{"negative DataSize", -1, record.size()},
                        Case{"record shorter than 56", 0, 40}}) {
    SCOPED_TRACE(c.what);
    std::string bad = record.substr(0, c.record_size);
    if (bad.size() >= 52) std::memcpy(bad.data() + 48, &c.data_size, 4);
    EXPECT_FALSE(DecodeAnswerRecord(2, Bytes(bad)));
  }
}

TEST(ResourceFrame, ReaderSkipsGarbageAndWaitsForSplitFrames) {
  const std::string a = ResourceServer::AnswerFrame(3, "a", 0, 1, std::string(300, 'x'));
  const std::string b = ResourceServer::AnswerFrame(4, "b", 0, 1, "yz");
  // The garbage ends in 55 AA, half of the mark a request frame opens with, and a lone 55 stands
  // before the second frame. The reader has to drop such false starts without losing the frame
  // right behind them.
  const std::string stream = "garbage\x55\xAA" + a + "\x55" + b;

  Reader whole;
  whole.Feed(stream);
  EXPECT_EQ(whole.names, (std::vector<std::string>{"3:a", "4:b"}));
  EXPECT_EQ(whole.reader.Buffered(), 0u);

  Reader bytewise;
  for (char c : stream) bytewise.Feed(std::string(1, c));
  EXPECT_EQ(bytewise.names, whole.names);
  EXPECT_EQ(bytewise.reader.Buffered(), 0u);

  Reader pending;  // garbage then half a frame: nothing yet, the rest completes it
  pending.Feed("junk" + a.substr(0, 100));
  EXPECT_TRUE(pending.names.empty());
  pending.Feed(a.substr(100));
  EXPECT_EQ(pending.names, (std::vector<std::string>{"3:a"}));
}

TEST(ResourceFrame, CorruptAndEmptyFramesAreSkipped) {
  const std::string good = ResourceServer::AnswerFrame(4, "ok", 0, 1, "d");
  struct Case {
    const char* what;
    std::string before;
  };
  // The last case has a plausible header, but its record carries 0x64 at byte 48 and so declares
  // 100 data bytes, though it is 60 bytes long.
  const Case cases[] = {
      {"negative size", Header(kResourceFrameMagic, 4, -5)},
      {"oversized", Header(kResourceFrameMagic, 4, kMaxResourceFrameSize + 1)},
      {"size 0", Header(kResourceFrameMagic, 4, 0)},
      {"unknown kind", Header(kResourceFrameMagic, 9, 3) + "abc"},
      {"record shorter than its data", Header(kResourceFrameMagic, 4, 60) + std::string(48, '\0') + "\x64" + std::string(11, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r;
    r.Feed(c.before + good);
    ASSERT_FALSE(r.names.empty());
    // Looks at the last name alone, since a bad record may leave "untrusted" before it; the check
    // above keeps back() off an empty vector.
    EXPECT_EQ(r.names.back(), "4:ok");
    EXPECT_EQ(r.reader.Buffered(), 0u);
  }
}

TEST(ResourceFrame, BufferStaysBoundedOnGarbage) {
  Reader r;
  // 0x55 is the byte a frame mark opens with, so any position could be a start. After 64 pieces, 1
  // MiB in all, less than one header may be left waiting.
  const std::string junk(16384, '\x55');
  for (int i = 0; i < 64; ++i) r.Feed(junk);
  EXPECT_LT(r.reader.Buffered(), kResourceFrameHeaderSize);
  // A huge declared size is no frame either: it does not hold the buffer.
  r.Feed(Header(kResourceFrameMagic, 3, INT32_MAX) + junk);
  EXPECT_LT(r.reader.Buffered(), kResourceFrameHeaderSize);
  EXPECT_TRUE(r.names.empty());
}

TEST(ResourceFrame, SevenQZipUnpacking) {
  const std::string plain = "map bytes map bytes map bytes";
  const std::string packed = ResourceServer::Pack7QZip(plain);
  auto as_string = [](const std::optional<std::vector<uint8_t>>& v) {
    return v ? std::string(v->begin(), v->end()) : std::string("<refused>");
  };
  EXPECT_TRUE(Is7QZip(Bytes(packed)));
  EXPECT_EQ(as_string(Unpack7QZip(Bytes(packed))), plain);

  auto with = [&](std::size_t at, const std::string& bytes) {
    std::string s = packed;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  auto size_field = [&](int32_t v) { return with(8, std::string(reinterpret_cast<const char*>(&v), 4)); };
  struct Case {
    const char* what;
    std::string data;
    std::string expect;
  };
  // In the first two cases the opening mark no longer matches, so the data counts as not packed
  // and comes back unchanged. The others keep the mark and must be refused, even when the declared
  // size is off by one.
  const Case cases[] = {
      {"other length byte", with(0, "\x06"), with(0, "\x06")},
      {"other characters", with(1, "7QZap"), with(1, "7QZap")},
      {"too short to be packed", "\x05" "7QZip", "<refused>"},
      {"size larger than the stream", size_field(static_cast<int32_t>(plain.size()) + 1), "<refused>"},
      {"size smaller than the stream", size_field(static_cast<int32_t>(plain.size()) - 1), "<refused>"},
      {"negative size", size_field(-1), "<refused>"},
      {"size above the cap", size_field(kMaxUnpackedResourceSize + 1), "<refused>"},
      {"corrupt stream", with(20, "\xFF\xFF\xFF\xFF"), "<refused>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(as_string(Unpack7QZip(Bytes(c.data))), c.expect);
  }
}

// A packed file of the largest size takes that size at once: its stream,
// about a thousandth of it, holds no more than 64 times its length beside
// it, whether it unpacks to that size or runs past it. A stream too short
// to hold the size it declares takes nothing.
TEST(ResourceFrame, SevenQZipHoldsOnlyItsDeclaredSize) {
  const std::size_t most = kMaxUnpackedResourceSize;
  const std::string zeros(most, '\0');
  std::string pastItsSize = ResourceServer::Pack7QZip(zeros + std::string(4096, '\0'));
  // Declares the largest size over a stream that yields 4096 bytes more, so unpacking has to stop
  // there and refuse.
  std::memcpy(pastItsSize.data() + 8, &kMaxUnpackedResourceSize, 4);
  const std::string whole = ResourceServer::Pack7QZip(zeros);
  // The short stream gets no allowance for its output: a bound of 64 * 1000 bytes leaves no room
  // to reserve the declared size first and judge the stream later.
  const struct {
    const char* what;
    std::string data;
    bool unpacks;
    std::size_t peakBelow;
  } cases[] = {
      {"unpacks to its size", whole, true, 64 * whole.size() + most},
      {"runs past its size", pastItsSize, false, 64 * pastItsSize.size() + most},
      {"stream too short for its size", whole.substr(0, 1000), false, 64 * 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::PeakAllocation peak;
    const auto out = Unpack7QZip(Bytes(c.data));
    ASSERT_EQ(out.has_value(), c.unpacks);
    if (c.unpacks) {
      ASSERT_EQ(out->size(), most);
      EXPECT_EQ(out->front(), 0);
      EXPECT_EQ(out->back(), 0);
    }
    // Where no peak is available, the results are still checked but the bound is not.
    if (auto bytes = peak.Peak()) {
      EXPECT_LT(*bytes, c.peakBelow);
    }
  }
}

}  // namespace
