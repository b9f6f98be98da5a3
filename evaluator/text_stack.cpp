/*
 * Links each pushed text in front of the older ones and unlinks it again on Pop, keeping
 * StackEmpty in step with StackTop.
 */
#include "evaluator/text_stack.h"

#include <utility>

namespace velmora {

TextStack::~TextStack() {
  while (StackTop) StackTop = std::move(StackTop->Below);
}

void Push(TextStack& stack, const ShortText& text) {
  // Allocated before the stack is touched, so running out of memory leaves it unchanged.
  auto entry = std::make_unique<StackEntry>();
  entry->EntryText = text;
  entry->Below = std::move(stack.StackTop);
  stack.StackTop = std::move(entry);
  stack.StackEmpty = false;
}

void Pop(TextStack& stack, ShortText& destination) {
  if (stack.StackEmpty || !stack.StackTop) return;
  destination = stack.StackTop->EntryText;
  stack.StackTop = std::move(stack.StackTop->Below);
  if (!stack.StackTop) stack.StackEmpty = true;
}

}  // namespace velmora
