// Hand-made BPS patches for proving the test's applier (tests/patch/bps_reader.h): a tiny writer of
// BPS's pieces, one call a piece, with nothing of the program's writer in it, so that a patch may
// hold any action the format has, or any fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/patch/bps_reader.h"

namespace tolvarin::testing {

class BpsBuilder {
 public:
  using Bytes = std::vector<std::uint8_t>;

  BpsBuilder() : bytes_{'B', 'P', 'S', '1'} {}

  // BPS's number code: seven bits a byte, least significant first, the top bit on the last byte,
  // one less carried after every other byte.
  BpsBuilder& Number(std::uint64_t value) {
    for (;;) {
      const std::uint8_t low = value & 0x7F;
      value >>= 7;
      if (value == 0) {
        bytes_.push_back(0x80 | low);
        return *this;
      }
      bytes_.push_back(low);
      --value;
    }
  }
  BpsBuilder& Raw(std::string_view raw) {
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
    return *this;
  }
  BpsBuilder& Raw(const Bytes& raw) {
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
    return *this;
  }
  BpsBuilder& Head(std::uint64_t sourceSize, std::uint64_t targetSize,
                   std::string_view metadata = "") {
    return Number(sourceSize).Number(targetSize).Number(metadata.size()).Raw(metadata);
  }
  BpsBuilder& SourceRead(std::uint64_t length) { return Number((length - 1) << 2 | 0); }
  BpsBuilder& TargetRead(std::string_view data) {
    return Number((data.size() - 1) << 2 | 1).Raw(data);
  }
  BpsBuilder& SourceCopy(std::uint64_t length, std::int64_t move) {
    return Number((length - 1) << 2 | 2).Number(Signed(move));
  }
  BpsBuilder& TargetCopy(std::uint64_t length, std::int64_t move) {
    return Number((length - 1) << 2 | 3).Number(Signed(move));
  }

  // The three checksums: of `source`, of `target`, and of the patch up to there.
  Bytes Finish(const Bytes& source, const Bytes& target) const {
    return FinishWith(BpsCrc32(source), BpsCrc32(target));
  }
  Bytes FinishWith(std::uint32_t sourceCrc, std::uint32_t targetCrc) const {
    Bytes out = bytes_;
    Le32(sourceCrc, out);
    Le32(targetCrc, out);
    Le32(BpsCrc32(out), out);
    return out;
  }

 private:
  static std::uint64_t Signed(std::int64_t move) {
    return move < 0 ? static_cast<std::uint64_t>(-move) << 1 | 1
                    : static_cast<std::uint64_t>(move) << 1;
  }
  static void Le32(std::uint32_t value, Bytes& out) {
    for (int i = 0; i < 4; ++i) {
      out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  }

  Bytes bytes_;
};

inline std::vector<std::uint8_t> BytesOfText(std::string_view text) {
  return {text.begin(), text.end()};
}

struct HandMadeBps {
  const char* what;
  std::vector<std::uint8_t> source, target, patch;
};

// Well-formed patches that use every action the format has, each with the target worked out by
// hand.
inline std::vector<HandMadeBps> HandMadeBpsPatches() {
  using Bytes = std::vector<std::uint8_t>;
  std::vector<HandMadeBps> cases;
  const Bytes letters = BytesOfText("ABCDEFGHIJ");

  // SourceRead "ABC"; TargetRead "xyz"; SourceCopy from 7 "HI" (cursor to 9); SourceCopy back 9 to
  // 0 "ABC" (cursor 3); TargetCopy from 3 "xyzH" (cursor 7); TargetRead "q"; TargetCopy forward 8
  // to 15, over the "q" it is writing: "qqqqq".
  const Bytes every = BytesOfText("ABCxyzHIABCxyzHqqqqqq");
  cases.push_back({"every action, both directions, a run", letters, every,
                   BpsBuilder()
                       .Head(letters.size(), every.size(), "<patch note=\"hand-made\"/>")
                       .SourceRead(3)
                       .TargetRead("xyz")
                       .SourceCopy(2, 7)
                       .SourceCopy(3, -9)
                       .TargetCopy(4, 3)
                       .TargetRead("q")
                       .TargetCopy(5, 8)
                       .Finish(letters, every)});

  cases.push_back({"nothing to nothing", {}, {}, BpsBuilder().Head(0, 0).Finish({}, {})});

  // Lengths and sizes of two and three bytes in the number code.
  Bytes big(20000);
  for (std::size_t i = 0; i < big.size(); ++i) {
    big[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  }
  Bytes bigTarget(big.begin(), big.begin() + 16512);
  bigTarget.insert(bigTarget.end(), 300, 'Z');
  bigTarget.insert(bigTarget.end(), big.begin() + 128, big.begin() + 128 + 129);
  cases.push_back({"long lengths and far moves", big, bigTarget,
                   BpsBuilder()
                       .Head(big.size(), bigTarget.size())
                       .SourceRead(16512)
                       .TargetRead("Z")
                       .TargetCopy(299, 16512)
                       .SourceCopy(129, 128)
                       .Finish(big, bigTarget)});
  return cases;
}

}  // namespace tolvarin::testing
