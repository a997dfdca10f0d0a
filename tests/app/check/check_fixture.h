// The image and list that hold one case of every finding of the check, shared by the check's own
// tests and the command line's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/check.h"
#include "tests/support/files.h"
#include "tests/support/images.h"

namespace tolvarin::testing {

inline constexpr std::size_t kImageSize = 0x40000;  // banks 80-87

inline void Put(Bytes& image, std::size_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// An image holding one case of every line finding, and the list that names them. Each pack is
// written where its line points; every pack not meant to re-pack differently is the encoder's
// own output for its data, so it re-packs to itself.
inline Bytes EveryCodeImage() {
  Bytes image = testing::ImageWithTable({{0x82, 0x80, 0x00, 0x0010}});
  image.resize(kImageSize, 0x00);
  Put(image, 0x10000, {0x00, 0xAA, 0x00, 0xAA});  // 16 x AA
  Put(image, 0x10100, {0x00, 0xBB, 0x00, 0xBB});
  Put(image, 0x10200, {0x00, 0xAB, 0x00, 0xAB});
  Put(image, 0x10300, {0x00, 0xAA, 0x00, 0xAA});  // and 8 x AA from its second group
  Put(image, 0x7FAE, {0x00, 0xCC, 0x00, 0xCC});   // into the internal header at 0x7FB0
  // Before the table: one literal, the table's own first byte (0x10, the record's length).
  Put(image, 0x376F5, {0x40, 0xDD});
  // 8 x AA as eight literals; the encoder would write 00 AA.
  Put(image, 0x10400, {0xFF, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
  Put(image, 0x17FFE, {0x00, 0xEE, 0x00, 0xEE});  // across the bank boundary 0x18000
  Put(image, kImageSize - 2, {0xFF, 0x00});       // eight literals wanted, none there
  return image;
}

inline const std::vector<std::string> kEveryCodeList = {
    "0376F7:828000|0010",  // clean
    "0376FC:80ZZ00|0010",  // line
    "a/b000:828100|0010",  // name
    "OUTSDE:908000|0010",  // outside: 0x80000, past the image's end
    "PAST00:87FFFE|0008",  // past-end
    "0376F7:828200|0010",  // duplicate-name
    "OVER01:828300|0010",  // overlap, with the next line
    "OVER02:828302|0008",  // overlap: starts inside the line above
    "SHARE1:828000|0010",  // shared with the first line, same length: info
    "SHARE2:828000|0008",  // shared, another length: warning
    "TABLE1:80FFAE|0010",  // table: the internal header area
    "TABLE2:86F6F5|0008",  // table: the pointer table
    "REENC1:828400|0008",  // reencode
    "BANKX1:82FFFE|0010",  // bank-cross
};

inline const std::vector<std::vector<CheckCode>> kEveryCodeCodes = {
    {},
    {CheckCode::kLine},
    {CheckCode::kName},
    {CheckCode::kOutside},
    {CheckCode::kPastEnd},
    {CheckCode::kDuplicateName},
    {CheckCode::kOverlap},
    {CheckCode::kOverlap},
    {CheckCode::kShared},
    {CheckCode::kShared},
    {CheckCode::kTable},
    {CheckCode::kTable},
    {CheckCode::kReencode},
    {CheckCode::kBankCross},
};

}  // namespace tolvarin::testing
