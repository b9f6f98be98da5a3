#include "odds/screenless.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "console/console.h"

namespace odds {

namespace {

// Both counts of a pair, or why the prompts would refuse them: the first
// count refused is named, with the prompt's message.
struct Counts {
  int objects{};  // both set, and read, only where there is no refusal
  int items{};
  std::string refusal;
};

// A count read as the prompts read it. A malformed number is refused there
// with the tone alone; here it needs words.
std::optional<int> ReadCount(std::string_view given, int lowest, int highest,
                             std::string& refusal) {
  std::size_t position = 0;
  std::string_view word = console::NextWord(given, position);
  bool alone = console::NextWord(given, position).empty();
  std::optional<std::int32_t> typed;
  if (alone) typed = console::NumberValue(word);
  std::optional<std::string> message = std::string("not a number");
  if (typed) {
    message = CountRefusal(*typed, lowest, highest);
    if (!message) return *typed;
  }
  refusal = std::string(given) + ": " + *message;
  return std::nullopt;
}

Counts ReadCounts(const Variant& variant, std::string_view objectWord, std::string_view itemWord) {
  Counts counts;
  std::optional<int> objects = ReadCount(objectWord, 2, variant.MaximumObjects, counts.refusal);
  if (!objects) return counts;
  std::optional<int> items = ReadCount(itemWord, 1, *objects, counts.refusal);
  if (!items) return counts;  // a refusal, the only part of them then read
  counts.objects = *objects;
  counts.items = *items;
  return counts;
}

// A pair that is refused still has its two result lines, their results
// empty, so that a reader of the answers keeps one pair to two lines and
// finds each line where it looks for it.
void Refuse(console::RunOutput& output, const Variant& variant, std::string_view objectWord,
            std::string_view itemWord, std::string_view message) {
  for (const std::string& line : RefusedResultLines(objectWord, itemWord, variant.GuessWording)) {
    output.answers().Line(line);
  }
  output.Fail(message);
}

// `source` names the pair in a refusal's message: empty on the command line.
void Answer(console::RunOutput& output, const Variant& variant, std::string_view objectWord,
            std::string_view itemWord, std::string_view source) {
  Counts counts = ReadCounts(variant, objectWord, itemWord);
  if (!counts.refusal.empty()) {
    Refuse(output, variant, objectWord, itemWord, std::string(source) + counts.refusal);
    return;
  }
  OddsTexts results = variant.Calculate(counts.objects, counts.items);
  for (const std::string& line :
       ResultLines(counts.objects, counts.items, variant.GuessWording, results)) {
    output.answers().Line(line);
  }
}

// Each line holds one pair; a line of blanks only is no input, as at the
// prompts.
void AnswerInputLines(console::RunOutput& output, const Variant& variant,
                      const console::StandardStreams& streams) {
  console::LineInput input(streams.input);
  console::InputLine line;
  while (!output.answers().Failed() && input.Next(line, output.answers())) {
    std::size_t position = 0;
    std::string_view objects = console::NextWord(line.text, position);
    std::string_view items = console::NextWord(line.text, position);
    std::string_view more = console::NextWord(line.text, position);
    if (objects.empty() && !line.cut) continue;
    std::string source = "line " + std::to_string(input.LineNumber()) + ": ";
    if (items.empty() || !more.empty() || line.cut) {
      Refuse(output, variant, "", "", source + "not a pair of numbers N K");
      continue;
    }
    Answer(output, variant, objects, items, source);
  }
  if (input.Error() != 0) {
    output.Fail(std::string("standard input: ") + std::strerror(input.Error()));
  }
}

}  // namespace

int RunOddsScreenless(const Variant& variant, const OddsRun& run,
                      const console::StandardStreams& streams) {
  console::RunOutput output(streams);
  try {
    if (run.fromInput) {
      AnswerInputLines(output, variant, streams);
    } else {
      Answer(output, variant, run.objects, run.items, "");
    }
  } catch (const std::bad_alloc&) {
    output.Fail(console::OutOfMemoryReason);  // after the answers so far
  }
  return output.Finish();
}

}  // namespace odds
