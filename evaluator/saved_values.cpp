#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "evaluator/velmora.h"
#include "evaluator/write_all.h"

namespace velmora {

using console::Console;

namespace {

// The file's sixteen lines: the variables A to H, then the formulas 1 to 8.
using SavedItems = std::array<ShortText, 16>;

constexpr int CtrlZ = 26;

// A name is typed in code page 437, as the screen shows it; the file system
// spells names in UTF-8, so "café" typed here opens the file "café".
std::string FileSystemName(const ShortText& name) { return console::Cp437ToUtf8(name); }

SavedItems CurrentItems(const ProgramState& state) {
  SavedItems items;
  std::copy(state.Variables.begin(), state.Variables.end(), items.begin());
  std::copy(state.Formulas.begin(), state.Formulas.end(), items.begin() + 8);
  return items;
}

void ReplaceItems(ProgramState& state, const SavedItems& items) {
  std::copy(items.begin(), items.begin() + 8, state.Variables.begin());
  std::copy(items.begin() + 8, items.end(), state.Formulas.begin());
}

// Splits what the file holds into the sixteen items. A line ends at CR LF,
// at CR alone or at LF alone, so files with Linux line ends load too; a
// longer line keeps its first 255 characters. Ctrl-Z or the end of the file
// ends the text, and the items not reached stay empty. False on a read error
// (a directory reads as one).
bool ReadItems(std::FILE* file, SavedItems& items) {
  std::size_t index = 0;
  int character;
  while (index < items.size() && (character = std::getc(file)) != EOF && character != CtrlZ) {
    if (character == '\r') {
      int next = std::getc(file);
      if (next != '\n') std::ungetc(next, file);
      ++index;
    } else if (character == '\n') {
      ++index;
    } else {
      items[index].push_back(static_cast<char>(character));
    }
  }
  return !std::ferror(file);
}

// Reads the whole file before anything is replaced, so that a file that
// cannot be read leaves every value as it was.
bool ReadSavedFile(const ShortText& name, SavedItems& items) {
  std::FILE* file = std::fopen(FileSystemName(name).c_str(), "rb");
  if (file == nullptr) return false;
  bool complete = ReadItems(file, items);
  std::fclose(file);
  return complete;
}

std::string SavedLines(const SavedItems& items) {
  std::string lines;
  for (const ShortText& item : items) {
    lines += item.view();
    lines += "\r\n";
  }
  return lines;
}

// A symbolic link is saved through, to the file it finally names, so that
// the link stays a link; a link to nothing names the file to create. False
// for a loop of links.
bool ResolveLinks(std::filesystem::path& path) {
  namespace fs = std::filesystem;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return true;
    fs::path target = fs::read_symlink(path, error);
    if (error) return false;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return false;
}

// A device or a pipe of that name is no file to replace: the lines are
// written to it directly (to /dev/null, say).
bool WriteInPlace(const std::filesystem::path& path, std::string_view lines) {
  int descriptor = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool written = WriteAll(descriptor, lines);
  return ::close(descriptor) == 0 && written;
}

// The lines go to a new file beside the old one, which is replaced only
// once they are all on the disk: a failed save (a full disk, say) leaves the
// old file whole. The new file takes the old one's permissions, and a file
// its owner made read-only is not replaced.
bool WriteSavedFile(const ShortText& name, const SavedItems& items) {
  std::filesystem::path path(FileSystemName(name));
  if (!ResolveLinks(path)) return false;
  std::string lines = SavedLines(items);

  struct stat old;
  bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return WriteInPlace(path, lines);
  if (exists && ::access(path.c_str(), W_OK) != 0) return false;

  mode_t mode;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::filesystem::path directory = path.parent_path();
  std::string temporary =
      ((directory.empty() ? std::filesystem::path(".") : directory) / ".velmora-XXXXXX").string();
  int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return false;
  bool saved = WriteAll(descriptor, lines) && ::fchmod(descriptor, mode) == 0 &&
               ::fsync(descriptor) == 0;
  saved = ::close(descriptor) == 0 && saved;
  saved = saved && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!saved) ::unlink(temporary.c_str());
  return saved;
}

void Refuse(Console& console, std::string_view message) {
  console.Write(message);
  console.Tone(370, 2000, console::ToneKind::Refusal);
}

}  // namespace

// No colour is set here: the prompt, the typed name and the message keep
// the blinking yellow the main menu left. The name is used whole.
void LoadValues(Console& console, ProgramState& state) {
  console.ClearWindow();
  console.MoveCursor(1, 13);
  console.Write("Name of file to load>");
  ShortText name = console.ReadLine(ShortText::Capacity);
  SavedItems items;
  if (name.empty()) {
    // No name: the sixteen lines are typed at the keyboard.
    for (ShortText& item : items) item = console.ReadLine(ShortText::Capacity);
  } else if (!ReadSavedFile(name, items)) {
    Refuse(console, "FILE DOES NOT EXIST!");
    return;
  }
  ReplaceItems(state, items);
}

void SaveValues(Console& console, ProgramState& state) {
  console.ClearWindow();
  console.MoveCursor(1, 13);
  console.Write("Name of file to output>");
  ShortText name = console.ReadLine(ShortText::Capacity);
  SavedItems items = CurrentItems(state);
  if (name.empty()) {
    // No name: the sixteen lines go to the screen, and stay there until a
    // key (both codes of a two-code key) lets the menu redraw over them.
    for (const ShortText& item : items) console.WriteLine(item);
    if (console.GetKey() == 0) console.GetKey();
    return;
  }
  if (!WriteSavedFile(name, items)) Refuse(console, "FILE CANNOT BE SAVED!");
}

}  // namespace velmora
