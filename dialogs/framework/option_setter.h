#pragma once
// The setters that set a field or list up one option after another
// (field.Bind(id).LeaveOutWhenEmpty()) share their one step.
#include <utility>

// The option takes the value, and the object is answered for the next setter.
template <class Self, class Option, class Value>
Self& TakeOption(Self& self, Option& option, Value&& value) {
  option = std::forward<Value>(value);
  return self;
}
