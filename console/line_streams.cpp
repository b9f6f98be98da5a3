#include "console/line_streams.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "console/cp437.h"

namespace console {

namespace {

// What is kept before it is written, and what one read asks for: a bound
// on memory and on the number of calls, which any reader sees the same.
constexpr std::size_t Block = 64 * 1024;

// Waits until the descriptor can be written or read, for one that was set
// not to block.
void AwaitReady(int descriptor, short event) {
  pollfd ready{descriptor, event, 0};
  // No time limit. Errors other than EINTR end the wait too, and the caller's repeated read or
  // write then decides.
  while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

void UseLocaleCharacterType() { std::setlocale(LC_CTYPE, ""); }

bool LocaleIsUtf8() {
  UseLocaleCharacterType();
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

void LineOutput::Append(std::string_view text) {
  if (utf8_) {
    AppendGlyphsInUtf8(kept_, text);
  } else {
    kept_ += text;
  }
}

// After a failed write the lines are still kept, and dropped at the next
// Flush, which writes nothing more.
void LineOutput::Line(std::string_view first, std::string_view second) {
  Append(first);
  Append(second);
  kept_ += '\n';
  if (kept_.size() >= Block) Flush();
}

bool LineOutput::Flush() {
  // A view into kept_, which must not change until the loop is over.
  std::string_view left = kept_;
  while (!Failed() && !left.empty()) {
    ssize_t written = ::write(descriptor_, left.data(), left.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      AwaitReady(descriptor_, POLLOUT);
      continue;
    }
    if (written < 0) {
      error_ = errno;
    } else if (written == 0) {
      // A write of zero bytes sets no errno; without an error of its own the loop would never end.
      error_ = EIO;
    } else {
      left.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  kept_.clear();
  return !Failed();
}

bool LineInput::Fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  std::size_t had = buffer_.size();
  buffer_.resize(had + Block);
  for (;;) {
    ssize_t got = ::read(descriptor_, buffer_.data() + had, Block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      AwaitReady(descriptor_, POLLIN);
      continue;
    }
    if (got < 0) error_ = errno;
    // Cut back to the bytes that came, also at the end or on an error, so the padding from the
    // resize is never read as input.
    buffer_.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    return got > 0;
  }
}

bool LineInput::Next(InputLine& line, LineOutput& output) {
  line_.clear();
  bool cut = false;
  bool any = false;  // a byte of the line, or its line end
  // With 1000 bytes held and 100 more coming, room is 24: 24 are appended and the line counts as
  // cut.
  auto keep = [&](std::string_view bytes) {
    std::size_t room = Kept - line_.size();
    if (bytes.size() > room) cut = true;
    line_.append(bytes.substr(0, room));
  };
  for (;;) {
    std::string_view unread = std::string_view(buffer_).substr(start_);
    std::size_t end = unread.find('\n');
    if (end != std::string_view::npos) {
      keep(unread.substr(0, end));
      start_ += end + 1;
      any = true;
      break;
    }
    keep(unread);
    any = any || !unread.empty();
    start_ = buffer_.size();
    // Stays set, so a last line without LF is given once and the next call returns false without
    // reading.
    if (ended_) break;
    output.Flush();
    if (!Fill()) ended_ = true;
  }
  // Tells an empty line, which has its LF, from the end of the input.
  if (!any) return false;
  // In a cut line the last byte held is not the line's last, so a CR there is text.
  if (!line_.empty() && line_.back() == '\r' && !cut) line_.pop_back();
  ++lineNumber_;
  line.text = line_;
  line.cut = cut;
  return true;
}

void EndQuietlyWhenReaderGoes() {
  // Set, not inherited: a parent that ignores SIGPIPE for its own writes
  // passes that on, and the answers' reader going is no failure of the run.
  std::signal(SIGPIPE, SIG_DFL);
}

RunOutput::RunOutput(const StandardStreams& streams)
    : streams_(streams), answers_(streams.output, streams.utf8) {
  EndQuietlyWhenReaderGoes();
}

void RunOutput::Fail(std::string_view message) {
  failed_ = true;
  answers_.Flush();
  WriteMessage(streams_.error, streams_.programName, message);
}

int RunOutput::Finish() {
  // Also false when an earlier flush failed, since the error is kept.
  if (!answers_.Flush()) {
    WriteMessage(streams_.error, streams_.programName,
                 std::string("write error: ") + std::strerror(answers_.Error()));
    return 1;
  }
  return failed_ ? 1 : 0;
}

namespace {

// Hands `put` each character of `text` as a message line shows it: one the
// terminal can show as itself, and each byte of anything else as \xNN: a
// control character (C0, DEL, and in UTF-8 C1 and the line separators), a
// byte that is no character of the locale's set (in the C locale every byte
// beyond ASCII), a sequence cut short. ASCII is told apart without the
// locale (every locale here extends it), so that saying memory ran out
// needs nothing of the locale's.
template <class Put>
void ShowOnOneLine(std::string_view text, Put put) {
  constexpr char Hex[] = "0123456789ABCDEF";
  while (!text.empty()) {
    auto code = static_cast<unsigned char>(text.front());
    std::size_t shown = 0;  // bytes of a character shown as itself; 0 for one shown as \xNN
    if (code >= 0x20 && code < 0x7F) {
      shown = 1;
    } else {
      std::mbstate_t state{};
      wchar_t character;
      std::size_t read = std::mbrtowc(&character, text.data(), text.size(), &state);
      if (read != static_cast<std::size_t>(-1) && read != static_cast<std::size_t>(-2) &&
          std::iswprint(static_cast<wint_t>(character))) {
        shown = read;
      }
    }
    if (shown == 0) {
      put('\\');
      put('x');
      put(Hex[code >> 4]);
      put(Hex[code & 0xF]);
      text.remove_prefix(1);
    } else {
      for (char byte : text.substr(0, shown)) put(byte);
      text.remove_prefix(shown);
    }
  }
}

}  // namespace

std::string ShownOnOneLine(std::string_view text) {
  std::string shown;
  ShowOnOneLine(text, [&](char character) { shown += character; });
  return shown;
}

void WriteMessage(int descriptor, std::string_view programName, std::string_view message) {
  // Built on the stack: the message that memory ran out must not need any.
  std::array<char, MessageLineCapacity> line;
  std::size_t used = 0;
  auto put = [&](char character) {
    if (used < line.size() - 1) line[used++] = character;  // the LF always fits
  };
  for (char character : programName) put(character);
  put(':');
  put(' ');
  ShowOnOneLine(message, put);
  line[used++] = '\n';
  std::string_view left(line.data(), used);
  while (!left.empty()) {
    ssize_t written = ::write(descriptor, left.data(), left.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to say it
    left.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace console
