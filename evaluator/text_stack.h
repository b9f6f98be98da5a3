#pragma once

#include <memory>

#include "text/short_text.h"

namespace velmora {

// One entry of the TextStack, allocated when it is pushed and released when
// it is popped.
struct StackEntry {
  ShortText EntryText;
  std::unique_ptr<StackEntry> Below;
};

// The program's last-in first-out stack of texts, used by the translations
// and the evaluation. It has no fixed capacity. StackEmpty is true exactly
// when there is no entry; popping an empty stack does nothing.
struct TextStack {
  TextStack() = default;
  TextStack(const TextStack&) = delete;
  TextStack& operator=(const TextStack&) = delete;
  // Releases the entries one by one, so a deep stack cannot overflow the
  // call stack on the way out.
  ~TextStack();

  std::unique_ptr<StackEntry> StackTop;
  bool StackEmpty = true;
};

// Puts a copy of the text on top. Running out of memory throws
// std::bad_alloc, which the program turns into a run-time error stop.
void Push(TextStack& stack, const ShortText& text);

// Takes the top text off into `destination`; on an empty stack it does
// nothing at all and `destination` keeps its content.
void Pop(TextStack& stack, ShortText& destination);

}  // namespace velmora
