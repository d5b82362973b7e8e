#pragma once
// A step of a dialog that reads or writes the model, with a failure of it shown to the user.
#include <functional>

// Runs the work; a model failure it raises (mr::com::ComError) shows its description in an error
// box instead of going on. False when the work failed.
bool RunShowingModelFailure(const std::function<void()>& work);
