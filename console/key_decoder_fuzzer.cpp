// libFuzzer harness for the key decoder: any bytes, cut into reads at any
// points and arriving with any gaps between them, for any text encoding,
// escape delay and terminal's own key sequences. It checks that every key
// is one a PC keyboard gives (or the refused key), and every pasted one a
// character or the refused key; that nothing is begun and unsettled once
// the delays have passed; that no more keys come than bytes; that every
// printable character outside an escape sequence, a control string or a
// mouse report gives its key, in order; that bytes give the same keys
// whether they come in one read or one by one within the delay; and, made
// from each read's bytes, that a control string put before other bytes
// changes none of their keys (no byte of it reaches a key), that a raw C1
// byte is refused and what follows is read as if it were not there, that
// a bracketed paste gives only pasted characters and leaves the keys after
// it as they were, that an X10 or mode 1005 mouse report gives nothing, and
// that an 8-bit control sequence in UTF-8 gives what its 7-bit form gives.
//
// The input: a set-up byte (bits 0-1: UTF-8 twice, Latin-1, or a
// single-byte locale with no characters above 127; bits 2-4: how many
// terminal sequences follow; bits 5-7: the escape delay), the terminal
// sequences (each a key byte, a length byte and that many bytes after the
// Esc), a byte for the clock's start (high values start within a second of
// the clock's end), then reads: a gap byte (milliseconds since the last
// read; bit 7 of the next byte lets the wait for what is begun end first,
// as a poll that times out does), a length byte and the bytes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

using console::KeyDecoder;
using console::KeyPress;
using console::KeySequence;
using console::KeyTime;
using console::PcKey;
using console::TextDecoding;
using console::TimedBytes;

constexpr std::uint8_t EscapeByte = 0x1B;
constexpr std::uint8_t Bell = 0x07, Cancel = 0x18, Substitute = 0x1A;
constexpr std::uint8_t C1Lead = 0xC2;
constexpr std::string_view PasteStart = "\x1b[200~";
constexpr std::string_view PasteEnd = "\x1b[201~";
constexpr int MouseReportValues = 3;
constexpr KeyTime Latest = std::numeric_limits<KeyTime>::max();
constexpr KeyTime EscapeDelays[] = {100, 1, 25, 50, 100, 250, 1000, 5};

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "key decoder: %s\n", what);
  std::abort();
}

class Bytes {
 public:
  explicit Bytes(std::string_view input) : input_(input) {}
  bool empty() const { return input_.empty(); }
  std::uint8_t Next() {
    if (input_.empty()) return 0;
    auto byte = static_cast<std::uint8_t>(input_[0]);
    input_.remove_prefix(1);
    return byte;
  }
  std::string_view Take(std::size_t count) {
    std::string_view taken = input_.substr(0, count);
    input_.remove_prefix(taken.size());
    return taken;
  }

 private:
  std::string_view input_;
};

// The keys and modifiers a terminal's description may name, as the
// terminal set-up maps them.
struct DescribedKey {
  PcKey key;
  int modifiers;
};
constexpr DescribedKey DescribedKeys[] = {
    {PcKey::Up, 0},     {PcKey::Down, 0},     {PcKey::Left, 0},   {PcKey::Right, 0},
    {PcKey::Home, 0},   {PcKey::End, 0},      {PcKey::PageUp, 0}, {PcKey::PageDown, 0},
    {PcKey::Insert, 0}, {PcKey::Delete, 0},   {PcKey::Centre, 0}, {PcKey::F1, 0},
    {PcKey::F2, 0},     {PcKey::F3, 0},       {PcKey::F4, 0},     {PcKey::F5, 0},
    {PcKey::F6, 0},     {PcKey::F7, 0},       {PcKey::F8, 0},     {PcKey::F9, 0},
    {PcKey::F10, 0},    {PcKey::F11, 0},      {PcKey::F12, 0},    {PcKey::Enter, 0},
    {PcKey::Tab, console::modifier::Shift},
};

// The scan codes of the PC's two-code keys, as its keyboard routine gives
// them: Alt with the typing area's keys, the function keys alone and with
// Shift, Ctrl or Alt, the cursor and editing keys alone and with Ctrl or
// Alt, the keypad's with Ctrl or Alt, Shift-Tab, Ctrl+2.
bool PcScanCode(int scan) {
  auto in = [scan](int lowest, int highest) { return scan >= lowest && scan <= highest; };
  return scan == 1 || scan == 3 || in(14, 28) || in(30, 41) || in(43, 53) || scan == 55 ||
         in(59, 68) || in(71, 74) || in(75, 83) || in(84, 113) || in(115, 153) ||
         scan == 155 || scan == 157 || in(159, 166);
}

bool ValidKey(const KeyPress& key) {
  if (key.pasted) {
    bool character = (key.code >= 32 && key.code <= 126) || (key.code >= 128 && key.code <= 255);
    return (character || key.code == console::key::Foreign) && key.scan == 0;
  }
  if (key.code == 0) return PcScanCode(key.scan);
  if (key.code == console::key::Foreign) return key.scan == 0;
  return key.code >= 1 && key.code <= 255 && key.scan == 0;
}

KeyTime Later(KeyTime time, KeyTime gap) { return time > Latest - gap ? Latest : time + gap; }

struct Read {
  KeyTime at;
  std::string bytes;
  bool expireFirst;  // the wait for what is begun ends before the bytes come
};

// The printable characters that nothing begun takes in, as a loose reading
// of the grammar sees them. It may take in more than the decoder does
// (a sequence it cannot tell is over), never less: after an Esc, "[" and
// "O" open a sequence that runs to its final byte (64 to 126; "[[" takes
// one more, "[M" a mouse report of three values), the string introducers
// a string that runs to BEL, Esc \, CAN or SUB (or U+009C in UTF-8), any
// other byte is the Esc's; in UTF-8, U+009B
// and U+008F open a sequence and the other C1 introducers a string. A
// paste (Esc [ 200 ~ exactly) keeps its printable characters, all but what
// follows an Esc within it; Esc [ 201 ~ ends it. A read after the delay
// finds nothing begun, after the paste silence no paste. Sequences and
// strings are given up at their bound, as the decoder gives them up.
class FreePrintables {
 public:
  FreePrintables(bool utf8, KeyTime delay, bool pasteStartIsAKey)
      : utf8_(utf8), delay_(delay), pastes_(!pasteStartIsAKey) {}

  std::vector<int> Of(const std::vector<Read>& reads) {
    KeyTime last = 0;
    for (const Read& read : reads) {
      if (read.at >= Later(last, delay_)) {
        if (held_ == Held::InPasteEnd) held_ = Held::Paste;
        if (held_ != Held::Paste) held_ = Held::Nothing;
        afterLead_ = false;
      }
      if (held_ == Held::Paste && read.at >= Later(last, console::PasteSilenceLimit)) {
        held_ = Held::Nothing;
      }
      last = read.at;
      for (char character : read.bytes) Take(static_cast<std::uint8_t>(character));
    }
    return printables_;
  }

 private:
  enum class Held { Nothing, Escape, Sequence, LinuxKey, Report, String, StringEscape, Paste,
                    InPasteEnd };

  void Take(std::uint8_t byte) {
    bool lead = afterLead_;
    afterLead_ = false;
    switch (held_) {
      case Held::Nothing:
        if (utf8_ && lead && (byte == 0x9B || byte == 0x8F)) {
          Open(byte == 0x9B ? '[' : 'O');
        } else if (utf8_ && lead && (byte == 0x90 || byte == 0x98 || (byte >= 0x9D && byte <= 0x9F))) {
          Open(static_cast<std::uint8_t>(byte - 0x40));  // U+009D is Esc ], and so on
        } else if (byte == EscapeByte) {
          held_ = Held::Escape;
        } else {
          if (byte >= 0x20 && byte <= 0x7E) printables_.push_back(byte);
          afterLead_ = byte == C1Lead;
        }
        return;
      case Held::Escape:
        if (byte == EscapeByte) return;  // Alt for what follows
        if (byte >= 0x80) {
          held_ = Held::Nothing;
          afterLead_ = byte == C1Lead;
          return;
        }
        if (byte == '[' || byte == 'O' || IsStringIntroducer(byte)) {
          Open(byte);
        } else {
          held_ = Held::Nothing;  // the Esc's, or cancelled
        }
        return;
      case Held::Sequence:
        TakeSequenceByte(byte);
        return;
      case Held::LinuxKey:
        if (byte == EscapeByte) {
          held_ = Held::Escape;
        } else if (byte == Cancel || byte == Substitute) {
          held_ = Held::Nothing;
        } else if (byte < 0x20 || byte == 0x7F) {
          // acts alone, or is ignored; the key is still to come
        } else if (byte >= 0x80 || byte <= 0x3F) {
          held_ = Held::Nothing;  // no final byte: read afresh
          Take(byte);
        } else {
          held_ = Held::Nothing;
        }
        return;
      case Held::Report:
        // As the decoder reads it: three values, each a byte of 32 and
        // above or mode 1005's lead byte and its continuation.
        if (byte < 0x20) {
          held_ = Held::Nothing;  // cut short; the control counts by itself
          if (byte == EscapeByte) held_ = Held::Escape;
          return;
        }
        if (reportLead_) {
          reportLead_ = false;
          bool continuation = byte >= 0x80 && byte <= 0xBF;
          if (--length_ == 0) {
            held_ = Held::Nothing;
            if (!continuation) Take(byte);
            return;
          }
          if (continuation) return;
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
          reportLead_ = true;
        } else if (--length_ == 0) {
          held_ = Held::Nothing;
        }
        return;
      case Held::String:
        if (byte == Cancel || byte == Substitute || (byte == Bell && introducer_ == ']') ||
            (utf8_ && lead && byte == 0x9C)) {
          held_ = Held::Nothing;
        } else if (byte == EscapeByte) {
          held_ = Held::StringEscape;
        } else if (length_ == console::SequenceLimit) {
          held_ = Held::Nothing;  // given up; the byte is read afresh
          Take(byte);
        } else {
          ++length_;
          afterLead_ = byte == C1Lead;
        }
        return;
      case Held::StringEscape:
        if (byte == '\\' || byte == Cancel || byte == Substitute) {
          held_ = Held::Nothing;
        } else {
          held_ = Held::Escape;
          Take(byte);
        }
        return;
      case Held::Paste:
        if (byte == EscapeByte) {
          held_ = Held::InPasteEnd;
          length_ = 1;
        } else if (byte >= 0x20 && byte <= 0x7E) {
          printables_.push_back(byte);
        }
        return;
      case Held::InPasteEnd:
        if (byte == static_cast<std::uint8_t>(PasteEnd[length_])) {
          if (++length_ == PasteEnd.size()) held_ = Held::Nothing;
          return;
        }
        held_ = Held::Paste;
        Take(byte);
        return;
    }
  }

  static bool IsStringIntroducer(std::uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
  }

  void Open(std::uint8_t introducer) {
    introducer_ = introducer;
    length_ = 0;
    sequence_.clear();
    held_ = IsStringIntroducer(introducer) ? Held::String : Held::Sequence;
  }

  void TakeSequenceByte(std::uint8_t byte) {
    if (byte == Cancel || byte == Substitute) {
      held_ = Held::Nothing;
      return;
    }
    if (byte == EscapeByte) {
      held_ = Held::Escape;
      return;
    }
    if (byte < 0x20 || byte == 0x7F) return;  // acts alone, or is ignored
    if (byte >= 0x80 || length_ == console::SequenceLimit) {
      held_ = Held::Nothing;  // read afresh
      Take(byte);
      return;
    }
    bool first = length_ == 0;
    ++length_;
    if (introducer_ == '[' && first && byte == '[') {
      held_ = Held::LinuxKey;
    } else if (introducer_ == '[' && first && byte == 'M') {
      held_ = Held::Report;
      length_ = MouseReportValues;
      reportLead_ = false;
    } else if (introducer_ == 'O' && byte >= 0x20 && byte <= 0x2F) {
      held_ = Held::Nothing;  // SS3 has no intermediates: read afresh
      --length_;
      Take(byte);
    } else if (byte >= 0x40 && byte <= 0x7E) {
      held_ = Held::Nothing;
      if (pastes_ && introducer_ == '[' && sequence_ == "200" && byte == '~') {
        held_ = Held::Paste;
      }
    } else {
      sequence_.push_back(static_cast<char>(byte));
    }
  }

  bool utf8_;
  KeyTime delay_;
  bool pastes_;  // Esc [ 200 ~ is no terminal key of its own here
  Held held_ = Held::Nothing;
  bool afterLead_ = false;  // UTF-8: the byte before was 0xC2, a character's first
  bool reportLead_ = false;  // a mouse report's value has its first byte
  std::uint8_t introducer_ = 0;
  std::size_t length_ = 0;
  std::string sequence_;  // a control sequence's bytes before its final one
  std::vector<int> printables_;
};

bool InOrderAmong(const std::vector<int>& printables, const std::vector<KeyPress>& keys) {
  std::size_t next = 0;
  for (const KeyPress& key : keys) {
    if (next < printables.size() && key.code == printables[next] && key.scan == 0) ++next;
  }
  return next == printables.size();
}

// Settles everything begun, at each deadline as it comes: what a poll that
// times out over and over does.
void SettleAll(KeyDecoder& decoder, std::vector<KeyPress>& keys) {
  for (int round = 0; round < 4; ++round) {
    std::optional<KeyTime> deadline = decoder.Deadline();
    if (!deadline) return;
    decoder.Expire(*deadline, keys);
  }
}

std::vector<KeyPress> Decoded(KeyDecoder decoder, const std::vector<TimedBytes>& input) {
  std::vector<KeyPress> keys;
  for (const TimedBytes& bytes : input) decoder.Feed(bytes.bytes, bytes.at, keys);
  SettleAll(decoder, keys);
  Require(!decoder.Deadline(), "something still begun after every delay");
  return keys;
}

std::vector<KeyPress> DecodedAt(const KeyDecoder& decoder, KeyTime at, std::string_view bytes) {
  return Decoded(decoder, {{at, bytes}});
}

// Bytes that may stand inside a control string: none of those that end or
// cancel one (BEL ends only an OSC).
std::string StringBody(std::string_view bytes, bool osc) {
  std::string body;
  for (char byte : bytes) {
    auto value = static_cast<std::uint8_t>(byte);
    if (value == EscapeByte || (osc && value == Bell) || value == Cancel || value == Substitute ||
        value == 0x9C) {
      continue;
    }
    body += byte;
  }
  return body;
}

// A control string of `bytes`: its kind and terminator chosen by `choice`.
std::string ControlString(std::uint8_t choice, std::string_view bytes, bool utf8) {
  constexpr std::string_view introducers = "]]P_^X";
  char introducer = introducers[choice % introducers.size()];
  std::string body = StringBody(bytes, introducer == ']');
  if (utf8 && (choice & 0x40) != 0) {
    // The 8-bit forms, as UTF-8 characters: U+009D and the like, U+009C.
    std::string made = "\xc2";
    made += static_cast<char>(introducer + 0x40);
    return made + body + "\xc2\x9c";
  }
  std::string made = "\x1b";
  made += introducer;
  bool bell = introducer == ']' && (choice & 0x80) != 0;
  return made + body + (bell ? "\x07" : "\x1b\\");
}

// An X10 mouse report, or one of mode 1005 with UTF-8 values, made of
// `bytes`; in UTF-8 it may open with the 8-bit CSI.
std::string MouseReport(std::string_view bytes, bool utf8) {
  Bytes in(bytes);
  std::uint8_t choice = in.Next();
  std::string made = utf8 && (choice & 1) != 0 ? "\xc2\x9bM" : "\x1b[M";
  for (int index = 0; index < MouseReportValues; ++index) {
    std::uint8_t byte = in.Next();
    if ((choice & (2 << index)) != 0) {
      // A value of 96 and above as two bytes (U+0080 to U+07FF).
      made += static_cast<char>(0xC2 + byte % 30);
      made += static_cast<char>(0x80 + in.Next() % 64);
    } else {
      // One byte: never a UTF-8 lead byte, which could be mode 1005's.
      int value = byte % 0x80;
      made += static_cast<char>(value < 0x60 ? 0x20 + value : 0xE0 + (value - 0x60));
    }
  }
  return made;
}

// A control sequence opened by the 8-bit CSI in UTF-8, made of `bytes`:
// parameter bytes 48 to 63 and a final byte 64 to 126. (An intermediate
// "$" after one parameter is rxvt's Shift with a key: whole already.)
std::string EightBitSequence(std::string_view bytes) {
  Bytes in(bytes);
  std::string made = "\xc2\x9b";
  for (int count = in.Next() % 8; count > 0; --count) {
    made += static_cast<char>(0x30 + in.Next() % 0x10);
  }
  auto final = static_cast<char>(0x40 + in.Next() % 0x3F);
  made += final;
  // At once after the CSI, "M" is a mouse report after all and "[" opens
  // one of the Linux console's function keys: their bytes too.
  if (made.size() == 3 && final == 'M') made += "   ";
  if (made.size() == 3 && final == '[') made += static_cast<char>(0x40 + in.Next() % 0x3F);
  return made;
}

// The rules on what is made of one read's bytes, decoded from the start
// at the read's time.
void CheckMadeOf(const KeyDecoder& fresh, const Read& read, bool utf8, KeyTime delay,
                 bool pasteStartIsAKey) {
  const std::string& bytes = read.bytes;
  std::vector<KeyPress> tailKeys = DecodedAt(fresh, read.at, bytes);
  std::uint8_t choice = bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);

  // No byte of a control string reaches a key, in one read or split.
  std::string string = ControlString(choice, bytes.substr(std::min<std::size_t>(1, bytes.size())),
                                     utf8);
  Require(DecodedAt(fresh, read.at, string + bytes) == tailKeys,
          "a control string changed the keys after it");
  std::vector<TimedBytes> split;
  KeyTime at = read.at;
  for (std::size_t index = 0; index < string.size() && at < Latest - 2 * delay; ++index) {
    split.push_back({at, std::string_view(string).substr(index, 1)});
    at += (delay - 1) * (index % 2);
  }
  if (split.size() == string.size()) {
    split.push_back({at, bytes});
    Require(Decoded(fresh, split) == DecodedAt(fresh, at, bytes),
            "a control string split byte by byte changed the keys after it");
  }

  // A raw C1 byte: refused, and what follows as if it were not there.
  std::string raw(1, static_cast<char>(0x80 + choice % 0x20));
  std::vector<KeyPress> afterRaw = DecodedAt(fresh, read.at, raw + bytes);
  Require(!afterRaw.empty() && afterRaw.front() == KeyPress{console::key::Foreign, 0},
          "a raw C1 byte not refused");
  Require(std::vector<KeyPress>(afterRaw.begin() + 1, afterRaw.end()) == tailKeys,
          "a raw C1 byte changed the keys after it");

  // A paste: pasted characters only, and the keys after it as they were.
  if (pasteStartIsAKey) return;
  std::string body = bytes;
  std::erase(body, static_cast<char>(EscapeByte));
  std::vector<KeyPress> pasted =
      DecodedAt(fresh, read.at, std::string(PasteStart) + body + std::string(PasteEnd) + bytes);
  Require(pasted.size() >= tailKeys.size() &&
              std::equal(tailKeys.begin(), tailKeys.end(), pasted.end() - tailKeys.size()),
          "a paste changed the keys after it");
  auto pasteEnd = pasted.end() - tailKeys.size();
  Require(static_cast<std::size_t>(pasteEnd - pasted.begin()) <= body.size(),
          "more pasted keys than pasted bytes");
  for (auto key = pasted.begin(); key != pasteEnd; ++key) {
    Require(key->pasted && ValidKey(*key), "a pasted key that is no character");
  }

  // A mouse report gives nothing, and leaves the keys after it as they were.
  Require(DecodedAt(fresh, read.at, MouseReport(bytes, utf8) + bytes) == tailKeys,
          "a mouse report gave keys");

  // An 8-bit control sequence gives at most one key, the one Esc [ and its
  // bytes give.
  if (utf8) {
    std::string eightBit = EightBitSequence(bytes);
    std::vector<KeyPress> madeKeys = DecodedAt(fresh, read.at, eightBit);
    Require(madeKeys.size() <= 1, "more than one key from an 8-bit sequence");
    Require(madeKeys == DecodedAt(fresh, read.at, "\x1b[" + eightBit.substr(2)),
            "an 8-bit sequence gives another key than its 7-bit form");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(std::string_view(reinterpret_cast<const char*>(data), size));
  std::uint8_t setup = in.Next();
  TextDecoding text = TextDecoding::Utf8();
  if ((setup & 3) >= 2) {
    std::array<char32_t, 128> upperHalf{};
    if ((setup & 3) == 2) {
      for (std::size_t byte = 0; byte < upperHalf.size(); ++byte) upperHalf[byte] = 128 + byte;
    }
    text = TextDecoding::SingleByte(upperHalf);
  }
  KeyTime delay = EscapeDelays[setup >> 5];
  std::vector<KeySequence> terminalKeys;
  bool pasteStartIsAKey = false;
  for (int count = (setup >> 2) & 7; count > 0; --count) {
    DescribedKey key = DescribedKeys[in.Next() % std::size(DescribedKeys)];
    std::string bytes(1, static_cast<char>(EscapeByte));
    bytes += in.Take(in.Next() % 8 + 1);
    pasteStartIsAKey = pasteStartIsAKey || bytes == PasteStart;
    terminalKeys.push_back({bytes, key.key, key.modifiers});
  }
  const KeyDecoder fresh(text, terminalKeys, delay);
  Require(fresh.EscapeDelay() == delay, "another escape delay");

  std::uint8_t start = in.Next();
  KeyTime now = start < 128 ? KeyTime{start} * 1000 : Latest - KeyTime{start - 128} * 8;
  std::vector<Read> reads;
  std::string allBytes;
  while (!in.empty()) {
    now = Later(now, in.Next());
    std::uint8_t length = in.Next();
    Read read{now, std::string(in.Take(length % 128 + 1)), (length & 0x80) != 0};
    allBytes += read.bytes;
    reads.push_back(read);
  }

  // The reads as they came, the wait for what is begun ending where asked.
  KeyDecoder decoder = fresh;
  std::vector<KeyPress> keys;
  std::vector<TimedBytes> timed;
  const KeyTime longestWait = std::max(delay, console::PasteSilenceLimit);
  for (const Read& read : reads) {
    std::optional<KeyTime> deadline = decoder.Deadline();
    if (read.expireFirst && deadline && *deadline <= read.at) decoder.Expire(*deadline, keys);
    decoder.Feed(read.bytes, read.at, keys);
    deadline = decoder.Deadline();
    Require(!deadline || (*deadline > read.at || read.at == Latest), "a deadline already past");
    Require(!deadline || *deadline <= Later(read.at, longestWait),
            "a deadline later than the longest wait");
    timed.push_back({read.at, read.bytes});
  }
  SettleAll(decoder, keys);
  Require(!decoder.Deadline(), "something still begun after every delay");
  Require(keys == Decoded(fresh, timed), "the reads decoded again give other keys");

  Require(keys.size() <= allBytes.size(), "more keys than bytes");
  for (const KeyPress& key : keys) Require(ValidKey(key), "a key no PC keyboard gives");
  Require(InOrderAmong(FreePrintables(text.utf8, delay, pasteStartIsAKey).Of(reads), keys),
          "a printable character lost");

  for (const Read& read : reads) CheckMadeOf(fresh, read, text.utf8, delay, pasteStartIsAKey);

  // The same bytes in one read, and one by one within the delay.
  KeyTime first = reads.empty() ? 0 : reads.front().at;
  std::vector<KeyPress> keysAtOnce = Decoded(fresh, {{first, allBytes}});
  std::vector<TimedBytes> oneByOne;
  KeyTime at = first;
  for (std::size_t index = 0; index < allBytes.size(); ++index) {
    at = Later(at, static_cast<KeyTime>(index) % delay);
    oneByOne.push_back({at, std::string_view(allBytes).substr(index, 1)});
  }
  // In the clock's last moments no deadline fits, and what is begun is
  // settled at the clock's end however little time has passed.
  auto inTime = [delay, longestWait](const std::vector<TimedBytes>& input) {
    for (std::size_t index = 0; index < input.size(); ++index) {
      if (input[index].at > Latest - longestWait) return false;
      if (index > 0 && input[index].at - input[index - 1].at >= delay) return false;
    }
    return true;
  };
  if (inTime(oneByOne)) {
    Require(Decoded(fresh, oneByOne) == keysAtOnce, "one byte at a time gives other keys");
  }
  if (inTime(timed)) Require(keys == keysAtOnce, "reads within the delay give other keys");
  return 0;
}
