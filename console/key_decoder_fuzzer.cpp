// libFuzzer harness for the key decoder: any bytes, cut into reads at any
// points and arriving with any gaps between them, for any text encoding and
// any of the terminal's own key sequences. It checks that every key is one a
// PC keyboard gives (or the refused key of a character without a code),
// that nothing is held back once the Esc timeout has passed, that no more
// keys come than bytes, that every printable character outside an escape
// sequence gives its key, in order, that bytes give the same keys whether
// they come in one read or one by one within the timeout, and that an X10
// mouse report or a control sequence opened by the 8-bit CSI, made from
// each read's bytes, gives no printable key.
//
// The input: a set-up byte (bits 0-1: UTF-8 twice, Latin-1, or a
// single-byte locale with no characters above 127; bits 2-4: how many
// terminal sequences follow), the terminal sequences (each a key byte, a
// length byte and that many bytes after the Esc), a byte for the clock's
// start (high values start within a second of the clock's end), then reads: a gap byte
// (milliseconds since the last read; bit 7 of the next byte lets the wait
// for a held-back Esc end first, as a poll that times out does), a length
// byte and the bytes.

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

using console::EscapeTimeout;
using console::KeyDecoder;
using console::KeyPress;
using console::KeySequence;
using console::KeyTime;
using console::TextDecoding;
using console::TimedBytes;

constexpr std::uint8_t EscapeByte = 0x1B;
// The 8-bit CSI: this byte in the single-byte locales here (Latin-1 has
// U+009B there, the other no character), U+009B in UTF-8.
constexpr std::uint8_t ControlSequenceByte = 0x9B;
constexpr std::string_view Utf8ControlSequence = "\xc2\x9b";
constexpr std::uint8_t Utf8ControlSequenceLead = 0xC2;
constexpr int MouseReportBytes = 3;
constexpr KeyTime Latest = std::numeric_limits<KeyTime>::max();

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

// The keys a terminal's description may name, as the terminal set-up maps
// them.
constexpr KeyPress DescribedKeys[] = {
    {0, 72}, {0, 80}, {0, 75}, {0, 77}, {0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82},
    {0, 83}, {0, 59}, {0, 60}, {0, 61}, {0, 62}, {0, 63}, {0, 64}, {0, 65}, {0, 66},
    {0, 67}, {0, 68}, {13, 0}};

// The scan codes of the PC keys without a character that the decoder may
// give: Alt and a letter, F1 to F10, and the cursor and editing keys.
bool KnownScanCode(int scan) {
  return (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50) ||
         (scan >= 59 && scan <= 68) || scan == 71 || scan == 72 || scan == 73 || scan == 75 ||
         scan == 77 || scan == 79 || scan == 80 || scan == 81 || scan == 82 || scan == 83;
}

bool ValidKey(const KeyPress& key) {
  if (key.code == 0) return KnownScanCode(key.scan);
  if (key.code == console::key::Foreign) return key.scan == 0;
  return key.code >= 1 && key.code <= 255 && key.scan == 0;
}

// A key that types a character a line or an editor would take.
bool Printable(const KeyPress& key) {
  return key.scan == 0 && ((key.code >= 0x20 && key.code <= 0x7E) ||
                           (key.code >= 0x80 && key.code <= 0xFF));
}

KeyTime Later(KeyTime time, KeyTime gap) { return time > Latest - gap ? Latest : time + gap; }

struct Read {
  KeyTime at;
  std::string bytes;
  bool expireFirst;  // the wait for a held-back Esc ends before the bytes come
};

// The printable characters that no Esc has taken into its sequence, as a
// loose reading of the escape grammar sees them: after an Esc, "[" or "O"
// opens a sequence that runs to its final byte (64 to 126), and "[[" one
// that ends with the byte after it (the Linux console's function keys); any
// other byte after an Esc is the Esc's too. The 8-bit CSI opens a sequence
// as Esc [ does, wherever it comes (in UTF-8 its lead byte is a character's
// start whatever came before); "M" right after either opening is a mouse
// report, which takes the next three bytes of 32 and above. A read that
// comes after the Esc timeout finds nothing open. Characters it does not
// claim may still give keys.
std::vector<int> FreePrintables(const std::vector<Read>& reads, bool utf8) {
  enum class Held { Nothing, Escape, Opened, Sequence, Report } held = Held::Nothing;
  int reportLeft = 0;
  bool afterLead = false;  // UTF-8: the byte before was the first of U+009B's two
  std::vector<int> printables;
  KeyTime last = 0;
  for (const Read& read : reads) {
    // As the decoder's deadline, which at the clock's end has come at once.
    if ((held != Held::Nothing || afterLead) && read.at >= Later(last, EscapeTimeout)) {
      held = Held::Nothing;
      afterLead = false;
    }
    last = read.at;
    for (char character : read.bytes) {
      auto byte = static_cast<std::uint8_t>(character);
      bool printable = byte >= 0x20 && byte <= 0x7E;
      if (held == Held::Report) {
        if (byte >= 0x20) {
          afterLead = false;
          if (--reportLeft == 0) held = Held::Nothing;
          continue;
        }
        held = Held::Nothing;  // cut short; the control code counts by itself
      }
      bool opensSequence = byte == ControlSequenceByte && (!utf8 || afterLead);
      afterLead = utf8 && byte == Utf8ControlSequenceLead;
      if (opensSequence) {
        held = Held::Opened;
        continue;
      }
      switch (held) {
        case Held::Nothing:
          if (byte == EscapeByte) held = Held::Escape;
          if (printable) printables.push_back(byte);
          break;
        case Held::Escape:
          if (byte == EscapeByte) break;
          held = byte == '[' ? Held::Opened : (byte == 'O' ? Held::Sequence : Held::Nothing);
          break;
        case Held::Opened:
          if (byte == '[') {
            held = Held::Sequence;
            break;
          }
          if (byte == 'M') {
            held = Held::Report;
            reportLeft = MouseReportBytes;
            break;
          }
          held = Held::Sequence;
          [[fallthrough]];
        case Held::Sequence:
          if (byte == EscapeByte) {
            held = Held::Escape;
          } else if (!(byte >= 0x20 && byte <= 0x3F)) {
            held = Held::Nothing;
          }
          break;
        case Held::Report:
          break;  // taken above
      }
    }
  }
  return printables;
}

// A mouse report and a control sequence opened by the 8-bit CSI, made from
// `bytes`: a report's three bytes are 32 and above, a sequence's parameters
// 32 to 63 and its final byte 64 to 126. Either may open with Esc [ or the
// 8-bit CSI.
std::string MouseReportAndEightBitSequence(std::string_view bytes, bool utf8) {
  std::string_view introducer =
      utf8 ? Utf8ControlSequence : std::string_view("\x9b", 1);
  Bytes in(bytes);
  std::uint8_t choice = in.Next();
  std::string made = (choice & 1) != 0 ? std::string(introducer) : std::string("\x1b[");
  made += 'M';
  for (int index = 0; index < MouseReportBytes; ++index) {
    std::uint8_t byte = in.Next();
    made += static_cast<char>(byte < 0x20 ? byte + 0x20 : byte);
  }
  made += introducer;
  int parameters = (choice >> 1) % 8;
  for (int count = parameters; count > 0; --count) {
    made += static_cast<char>(0x20 + in.Next() % 0x20);
  }
  auto final = static_cast<char>(0x40 + in.Next() % 0x3F);
  made += final;
  // At once after the CSI, "M" is a report after all and "[" opens one of
  // the Linux console's function keys: their bytes too.
  if (parameters == 0 && final == 'M') made += "   ";
  if (parameters == 0 && final == '[') made += static_cast<char>(0x40 + in.Next() % 0x3F);
  return made;
}

bool InOrderAmong(const std::vector<int>& printables, const std::vector<KeyPress>& keys) {
  std::size_t next = 0;
  for (const KeyPress& key : keys) {
    if (next < printables.size() && key == KeyPress{printables[next], 0}) ++next;
  }
  return next == printables.size();
}

std::vector<KeyPress> Decoded(const KeyDecoder& decoder, const std::vector<TimedBytes>& input) {
  KeyTime end = Later(input.empty() ? 0 : input.back().at, EscapeTimeout);
  return console::DecodeKeys(decoder, input, end);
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
  std::vector<KeySequence> terminalKeys;
  for (int count = (setup >> 2) & 7; count > 0; --count) {
    KeyPress key = DescribedKeys[in.Next() % std::size(DescribedKeys)];
    std::string bytes(1, static_cast<char>(EscapeByte));
    bytes += in.Take(in.Next() % 8 + 1);
    terminalKeys.push_back({bytes, key});
  }
  const KeyDecoder fresh(text, terminalKeys);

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

  // The reads as they came, the wait for an Esc ending where asked.
  KeyDecoder decoder = fresh;
  std::vector<KeyPress> keys;
  std::vector<TimedBytes> timed;
  for (const Read& read : reads) {
    std::optional<KeyTime> deadline = decoder.Deadline();
    if (read.expireFirst && deadline && *deadline <= read.at) decoder.Expire(*deadline, keys);
    decoder.Feed(read.bytes, read.at, keys);
    deadline = decoder.Deadline();
    Require(!deadline || (*deadline > read.at || read.at == Latest), "a deadline already past");
    Require(!deadline || *deadline <= Later(read.at, EscapeTimeout),
            "a deadline later than the Esc timeout");
    timed.push_back({read.at, read.bytes});
  }
  KeyTime end = Later(timed.empty() ? 0 : timed.back().at, EscapeTimeout);
  decoder.Expire(end, keys);
  Require(!decoder.Deadline(), "bytes still held back after the Esc timeout");
  Require(keys == console::DecodeKeys(fresh, timed, end), "DecodeKeys gives other keys");

  Require(keys.size() <= allBytes.size(), "more keys than bytes");
  for (const KeyPress& key : keys) Require(ValidKey(key), "a key no PC keyboard gives");
  Require(InOrderAmong(FreePrintables(reads, text.utf8), keys), "a printable character lost");

  // A mouse report and an 8-bit control sequence made of each read's bytes
  // give no text, and leave nothing held back.
  for (const Read& read : reads) {
    KeyDecoder probe = fresh;
    std::vector<KeyPress> madeKeys;
    probe.Feed(MouseReportAndEightBitSequence(read.bytes, text.utf8), read.at, madeKeys);
    Require(!probe.Deadline(), "a mouse report or 8-bit sequence held back");
    Require(madeKeys.size() <= 1, "more than one key from a mouse report and a sequence");
    for (const KeyPress& key : madeKeys) {
      Require(!Printable(key), "a printable key from a mouse report or an 8-bit sequence");
    }
  }

  // The same bytes in one read, and one by one within the timeout.
  KeyTime first = reads.empty() ? 0 : reads.front().at;
  std::vector<TimedBytes> atOnce = {{first, allBytes}};
  std::vector<KeyPress> keysAtOnce = Decoded(fresh, atOnce);
  std::vector<TimedBytes> oneByOne;
  KeyTime at = first;
  for (std::size_t index = 0; index < allBytes.size(); ++index) {
    at = Later(at, static_cast<KeyTime>(index % EscapeTimeout));
    oneByOne.push_back({at, std::string_view(allBytes).substr(index, 1)});
  }
  // In the clock's last moments no deadline fits, and a held-back Esc is
  // settled at the clock's end however little time has passed.
  auto inTime = [](const std::vector<TimedBytes>& input) {
    for (std::size_t index = 0; index < input.size(); ++index) {
      if (input[index].at > Latest - EscapeTimeout) return false;
      if (index > 0 && input[index].at - input[index - 1].at >= EscapeTimeout) return false;
    }
    return true;
  };
  if (inTime(oneByOne)) {
    Require(Decoded(fresh, oneByOne) == keysAtOnce, "one byte at a time gives other keys");
  }
  if (inTime(timed)) Require(keys == keysAtOnce, "reads within the timeout give other keys");
  return 0;
}
