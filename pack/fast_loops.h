// The fast paths' decode and encode loops, written once and compiled once per target: each
// fast_*.cpp defines its target's steps and then includes this file, which defines two functions
// with that target's instruction set. Included more than once in a program, never twice in one
// file. Before including, inside namespace tolvarin::pack_internal, define:
//
//   TOLVARIN_TARGET          attributes every function of the target carries (may be empty)
//   TOLVARIN_FAST_DECODER    the decoder's name, with TryDecodePack's parameters and result
//   TOLVARIN_FAST_GROUPS     the whole-group loop's name, with DecodeWholeGroupsPlain's parameters
//   TOLVARIN_FAST_ENCODER    the encoder's name, with EncodePackInto's parameters
//
//   void GatherGroup(std::uint8_t* dst, const std::uint8_t* group, const std::uint8_t* index)
//       dst[k] = group[index[k]] for k < 8; 16 bytes at `group` may be read, 8 at `dst` written.
//   unsigned CountLiterals(unsigned flags)
//       The number of bits set in the flag byte.
//   constexpr std::size_t kEncodeStep
//       How many input bytes EncodeStep codes at once: 8 or 16 (one or two groups).
//   std::size_t EncodeStep(std::uint8_t* dst, const std::uint8_t* src)
//       Codes the kEncodeStep / 8 whole groups at src into dst and returns the bytes they take.
//       It may write up to 8 bytes from a group's first literal on, past the group's own end.

#if !defined(TOLVARIN_TARGET) || !defined(TOLVARIN_FAST_DECODER) || \
    !defined(TOLVARIN_FAST_GROUPS) || !defined(TOLVARIN_FAST_ENCODER)
#error "define TOLVARIN_TARGET and the TOLVARIN_FAST_ names first"
#endif

TOLVARIN_TARGET void TOLVARIN_FAST_GROUPS(std::span<const std::uint8_t> image,
                                          std::size_t& position, std::uint8_t* out,
                                          std::size_t& produced, std::size_t fullGroupsEnd) {
  const std::uint8_t* const base = image.data();
  std::uint8_t* const dst = out;
  std::size_t p = position;
  std::size_t i = produced;
  // In bounds: p + 16 <= image.size() before each group at p is gathered from the 16 bytes at p,
  // and a group (at most 10 bytes) lies inside those 16, as does the 8-byte word at p + 2;
  // i + 8 <= fullGroupsEnd keeps the 8 bytes written at dst + i inside the output. Each group
  // handled here is one the plain decoder reads whole, so stopping at either limit and going on
  // carefully gives the same bytes and status.
  //
  // Speed is bound by the chain from one flag byte to the next. Loading the next flag at its
  // address would put a whole load after each count of literals; instead the 8 bytes after the
  // fill are loaded as soon as p is known, and the next flag is shifted out of them once the count
  // is known, so that load overlaps the previous step. Only a group with 8 literals puts the next
  // flag past that word; it is loaded directly.
  if (image.size() >= 16 && i < fullGroupsEnd && p <= image.size() - 16) {
    const std::size_t lastLoad = image.size() - 16;
    unsigned flags = base[p];
    while (true) {
      const std::uint64_t following = LoadWord(base + p + 2);
      GatherGroup(dst + i, base + p, kCodecTables.groupIndex[flags]);
      i += 8;
      const unsigned literals = CountLiterals(flags);
      p += 2 + literals;
      if (i >= fullGroupsEnd || p > lastLoad) {
        break;
      }
      if (__builtin_expect(literals == 8, 0)) {
        flags = base[p];
      } else {
        flags = static_cast<unsigned>(following >> (8 * literals)) & 0xFF;
      }
    }
  }
  position = p;
  produced = i;
}

TOLVARIN_TARGET DecodeStatus TOLVARIN_FAST_DECODER(std::span<const std::uint8_t> image,
                                                   std::int32_t offset, std::int32_t length,
                                                   ByteBuffer& out) {
  const DecodeStatus status = CheckDecodeRequest(image.size(), offset, length);
  if (status != DecodeStatus::kOk || length == 0) {
    out.clear();
    return status;
  }
  out.resize(static_cast<std::size_t>(length));
  std::size_t p = static_cast<std::size_t>(offset);
  std::size_t i = 0;
  TOLVARIN_FAST_GROUPS(image, p, out.data(), i, out.size() & ~std::size_t{7});
  return DecodeGroupsCarefully(image, p, i, out);
}

TOLVARIN_TARGET void TOLVARIN_FAST_ENCODER(std::span<const std::uint8_t> data, ByteBuffer& out) {
  // Sized for the worst case (9 bytes a group) and cut back at the end. A step's 8-byte literal
  // store starts at most 9 * (groups before it) + 2 and so ends at most one byte past 9 bytes a
  // group: that byte is kept too. A buffer reused from call to call keeps its storage.
  out.resize(MaxPackedSize(data.size()) + 1);
  std::uint8_t* dst = out.data();
  const std::uint8_t* const src = data.data();
  std::size_t start = 0;
  // In bounds: start + kEncodeStep <= size for the bytes a step reads.
  for (; start + kEncodeStep <= data.size(); start += kEncodeStep) {
    dst += EncodeStep(dst, src + start);
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  // The last bytes, fewer than a step: a group at a time, as the reference codes them.
  for (; start < data.size(); start += 8) {
    const std::size_t left = data.size() - start;
    AppendGroupPlain(src + start, left < 8 ? left : 8, out);
  }
}

#undef TOLVARIN_FAST_DECODER
#undef TOLVARIN_FAST_GROUPS
#undef TOLVARIN_FAST_ENCODER
#undef TOLVARIN_TARGET
