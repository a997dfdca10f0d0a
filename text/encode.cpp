#include "text/encode.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "base/hex.h"
#include "text/script.h"

namespace tolvarin {
namespace {

using Nodes = std::vector<Table::KeyNode>;

// A way to spell the text at a place: an entry's key, or one byte written <$XX>.
struct Candidate {
  std::int32_t entry = -1;  // -1: the byte `raw`
  std::uint8_t raw = 0;
  std::size_t textLength = 0;
};

// Where the search stands. `token` is -1 between tokens; otherwise the candidate being written
// (its index in the place's list) with `done` of its bytes written, and `at` the place where it
// started. `open` names an interned set of open key-trie nodes.
struct State {
  std::int32_t at = 0;
  std::int32_t token = -1;
  std::int32_t done = 0;
  std::int32_t open = 0;
  bool lineStart = false;
  bool operator==(const State&) const = default;
};

struct StateHash {
  std::size_t operator()(const State& s) const {
    std::size_t h = static_cast<std::size_t>(s.at);
    h = h * 1000003u ^ static_cast<std::size_t>(s.token + 1);
    h = h * 1000003u ^ static_cast<std::size_t>(s.done);
    h = h * 1000003u ^ static_cast<std::size_t>(s.open);
    return h * 2u + (s.lineStart ? 1u : 0u);
  }
};

struct NodesHash {
  std::size_t operator()(const std::vector<std::int32_t>& nodes) const {
    std::size_t h = nodes.size();
    for (const std::int32_t node : nodes) {
      h = h * 1000003u ^ static_cast<std::size_t>(node);
    }
    return h;
  }
};

// The byte <$XX> at text[at], if the text has that form there.
std::optional<std::uint8_t> ByteFormAt(std::string_view text, std::size_t at) {
  if (text.size() - at < 5 || text[at] != '<' || text[at + 1] != '$' || text[at + 4] != '>') {
    return std::nullopt;
  }
  const int high = HexDigitValue(text[at + 2]);
  const int low = HexDigitValue(text[at + 3]);
  if (high < 0 || low < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(high * 16 + low);
}

// Moves every open node along `byte`. False when one of them reaches a key: the dumper would read
// that longer key. Nodes with no way on are dropped.
bool Advance(const Nodes& nodes, const std::vector<std::int32_t>& open, std::uint8_t byte,
             std::vector<std::int32_t>& next) {
  next.clear();
  for (const std::int32_t node : open) {
    const std::int32_t child = nodes[node].child[byte];
    if (child < 0) {
      continue;
    }
    if (nodes[child].entry >= 0) {
      return false;
    }
    next.push_back(child);
  }
  return true;
}

class Search {
 public:
  Search(const Table& table, std::string_view text, const EncodeContext& context)
      : table_(table),
        nodes_(table.KeyNodes()),
        text_(text),
        context_(context),
        candidates_(2 * (text.size() + 1)) {}

  Encoding Run() {
    std::vector<std::int32_t> before = context_.openBefore;
    std::sort(before.begin(), before.end());
    Discover({0, -1, 0, Intern(before), true}, -1, 0);
    bool readsOn = false;
    std::vector<std::int32_t> next;
    for (std::size_t i = 0; i < visits_.size(); ++i) {
      const Visit visit = visits_[i];
      const State state = visit.state;
      if (state.token < 0 && static_cast<std::size_t>(state.at) == text_.size()) {
        if (Accepts(openSets_[state.open], visit.depth)) {
          return {EncodeStatus::kOk, Bytes(static_cast<std::int32_t>(i)), text_.size()};
        }
        readsOn = true;
        continue;
      }
      if (state.token < 0) {
        const std::vector<Candidate>& list = CandidatesAt(state.at, state.lineStart);
        for (std::size_t c = 0; c < list.size(); ++c) {
          Step(i, state, static_cast<std::int32_t>(c), 0, next);
        }
      } else {
        Step(i, state, state.token, state.done, next);
      }
    }
    if (readsOn) {
      return {EncodeStatus::kReadsOn, {}, text_.size()};
    }
    return {EncodeStatus::kNoEncoding, {}, reached_};
  }

 private:
  struct Visit {
    State state;
    std::int32_t parent;
    std::int32_t depth;
    std::uint8_t byte;
  };

  std::int32_t Intern(const std::vector<std::int32_t>& set) {
    const auto [it, added] = openIds_.emplace(set, static_cast<std::int32_t>(openSets_.size()));
    if (added) {
      openSets_.push_back(set);
    }
    return it->second;
  }

  void Discover(const State& state, std::int32_t parent, std::uint8_t byte) {
    const auto [it, added] = seen_.emplace(state, 0);
    if (!added) {
      return;
    }
    if (state.token < 0) {
      reached_ = std::max(reached_, static_cast<std::size_t>(state.at));
    }
    const std::int32_t depth = parent < 0 ? 0 : visits_[parent].depth + 1;
    visits_.push_back({state, parent, depth, byte});
  }

  const std::uint8_t* KeyBytes(const Candidate& candidate) const {
    return candidate.entry < 0 ? &candidate.raw : table_.Entries()[candidate.entry].key.data();
  }
  std::size_t KeyLength(const Candidate& candidate) const {
    return candidate.entry < 0 ? 1 : table_.Entries()[candidate.entry].key.size();
  }

  // Writes byte `done` of candidate `token` of the place `state.at`.
  void Step(std::size_t from, const State& state, std::int32_t token, std::int32_t done,
            std::vector<std::int32_t>& next) {
    const Candidate& candidate = CandidatesAt(state.at, state.lineStart)[token];
    const std::uint8_t byte = KeyBytes(candidate)[done];
    if (!Advance(nodes_, openSets_[state.open], byte, next)) {
      return;
    }
    const auto parent = static_cast<std::int32_t>(from);
    if (static_cast<std::size_t>(done) + 1 < KeyLength(candidate)) {
      Discover({state.at, token, done + 1, Intern(SortedCopy(next)), state.lineStart}, parent,
               byte);
      return;
    }
    // The token is complete: its own node stays open while a longer key could still match.
    TokenKind kind = TokenKind::kNormal;
    std::int32_t own = -1;
    if (candidate.entry >= 0) {
      kind = table_.Entries()[candidate.entry].kind;
      own = table_.KeyNodeOf(candidate.entry);
    } else {
      own = nodes_[0].child[byte];
      if (own >= 0 && nodes_[own].entry >= 0) {
        return;  // a key of this one byte: the dumper never writes it as <$XX>
      }
    }
    if (own >= 0 && nodes_[own].hasChildren) {
      next.push_back(own);
    }
    const std::size_t after = static_cast<std::size_t>(state.at) + candidate.textLength;
    if (kind == TokenKind::kEnd && after != text_.size()) {
      return;  // the entry would end here, and the rest would be an entry of its own
    }
    Discover({static_cast<std::int32_t>(after), -1, 0, Intern(SortedCopy(next)),
              kind == TokenKind::kLineBreak},
             parent, byte);
  }

  static std::vector<std::int32_t> SortedCopy(const std::vector<std::int32_t>& nodes) {
    std::vector<std::int32_t> copy = nodes;
    std::sort(copy.begin(), copy.end());
    return copy;
  }

  // Every spelling of the text at `at`, entries in table order, then the <$XX> byte.
  const std::vector<Candidate>& CandidatesAt(std::int32_t at, bool lineStart) {
    std::optional<std::vector<Candidate>>& slot =
        candidates_[static_cast<std::size_t>(at) * 2 + (lineStart ? 1 : 0)];
    if (slot) {
      return *slot;
    }
    std::vector<Candidate> list;
    const std::vector<Table::TextNode>& textNodes = table_.TextNodes();
    const std::vector<TableEntry>& entries = table_.Entries();
    std::int32_t node = 0;
    for (std::size_t i = static_cast<std::size_t>(at); i < text_.size(); ++i) {
      std::int32_t child = -1;
      for (const auto& [character, index] : textNodes[node].child) {
        if (character == text_[i]) {
          child = index;
          break;
        }
      }
      if (child < 0) {
        break;
      }
      node = child;
      for (const std::int32_t entry : textNodes[node].entries) {
        // At a line start the dumper writes a text starting with '@' as its bytes instead.
        if (!(lineStart && entries[entry].text.starts_with('@'))) {
          list.push_back({entry, 0, i + 1 - static_cast<std::size_t>(at)});
        }
      }
    }
    if (lineStart) {
      for (const std::int32_t entry : table_.AtEntries()) {
        const std::vector<std::uint8_t>& key = entries[entry].key;
        std::size_t place = static_cast<std::size_t>(at);
        bool matches = true;
        for (const std::uint8_t byte : key) {
          const std::optional<std::uint8_t> form = ByteFormAt(text_, place);
          if (!form || *form != byte) {
            matches = false;
            break;
          }
          place += 5;
        }
        if (matches) {
          list.push_back({entry, 0, place - static_cast<std::size_t>(at)});
        }
      }
    }
    std::sort(list.begin(), list.end(),
              [](const Candidate& a, const Candidate& b) { return a.entry < b.entry; });
    if (const std::optional<std::uint8_t> byte = ByteFormAt(text_, static_cast<std::size_t>(at))) {
      list.push_back({-1, *byte, 5});
    }
    slot = std::move(list);
    return *slot;
  }

  // Whether an encoding of `length` bytes that leaves `open` open reads as written once the
  // padding and the bytes after are there.
  bool Accepts(const std::vector<std::int32_t>& open, std::int32_t length) const {
    const std::int64_t padLength = context_.place >= 0 && !context_.pad.empty()
                                       ? std::max<std::int64_t>(0, context_.place - length)
                                       : 0;
    const auto pad = static_cast<std::size_t>(padLength);
    // The padding and as much of what follows as any key could reach into.
    std::vector<std::uint8_t> follow;
    follow.reserve(pad + table_.LongestKey());
    for (std::size_t i = 0; i < pad; ++i) {
      follow.push_back(context_.pad[i % context_.pad.size()]);
    }
    const std::size_t afterTaken = std::min(context_.after.size(), table_.LongestKey());
    follow.insert(follow.end(), context_.after.begin(), context_.after.begin() + afterTaken);
    std::vector<std::int32_t> current = open;
    std::vector<std::int32_t> next;
    for (std::size_t i = 0; i < follow.size() && !current.empty(); ++i) {
      if (!Advance(nodes_, current, follow[i], next)) {
        return false;
      }
      current.swap(next);
    }
    // The padding is read afresh from its first byte; its last token must end where the bytes
    // after it start, or it would swallow their start.
    std::size_t pos = 0;
    while (pos < pad) {
      pos += MatchAt(table_, follow, pos).length;
    }
    return pos == pad;
  }

  std::vector<std::uint8_t> Bytes(std::int32_t visit) const {
    std::vector<std::uint8_t> bytes;
    for (; visits_[visit].parent >= 0; visit = visits_[visit].parent) {
      bytes.push_back(visits_[visit].byte);
    }
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
  }

  const Table& table_;
  const Nodes& nodes_;
  std::string_view text_;
  const EncodeContext& context_;
  std::vector<std::optional<std::vector<Candidate>>> candidates_;
  std::vector<Visit> visits_;
  std::unordered_map<State, std::int32_t, StateHash> seen_;
  std::vector<std::vector<std::int32_t>> openSets_;
  std::unordered_map<std::vector<std::int32_t>, std::int32_t, NodesHash> openIds_;
  std::size_t reached_ = 0;
};

}  // namespace

Encoding EncodeText(const Table& table, std::string_view text, const EncodeContext& context) {
  return Search(table, text, context).Run();
}

std::vector<std::int32_t> OpenNodesAfter(const Table& table, std::span<const std::uint8_t> bytes) {
  const Nodes& nodes = table.KeyNodes();
  std::vector<std::int32_t> open;
  const std::size_t reach = table.LongestKey();
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const Token token = MatchAt(table, bytes, pos);
    pos += token.length;
    if (bytes.size() - token.start >= reach) {
      continue;  // no key is long enough to reach past the end from here
    }
    std::int32_t node =
        token.entry >= 0 ? table.KeyNodeOf(token.entry) : nodes[0].child[bytes[token.start]];
    for (std::size_t i = pos; i < bytes.size() && node >= 0; ++i) {
      node = nodes[node].child[bytes[i]];
    }
    if (node >= 0 && nodes[node].hasChildren) {
      open.push_back(node);
    }
  }
  std::sort(open.begin(), open.end());
  return open;
}

}  // namespace tolvarin
