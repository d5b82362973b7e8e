#pragma once
// Check Workspace and Check Selection of the design program: the one consistency check of the
// console tools (CheckElementInObjectServer) over every element of the collection, its messages
// and their counts written to "Consistency Messages" (the output window's check view), which then
// shows. Each message is listed once, however many of the elements lead to it.
#include <functional>

namespace mr::objsrv {
class ICollection;
}

struct VConsistencyCheckProgress {
  std::function<void(int total)> begin;
  std::function<void(int done)> step;
  std::function<void()> end;
};

// True when no message is an error. A COM error ends the check with an error line and false.
bool RunConsistencyCheckToOutput(mr::objsrv::ICollection* objects, const VConsistencyCheckProgress& progress = {});
// The model service's selection check (the elements and what lies below them, never what they
// use) as one run, its messages and their counts written the same way. True when it passed.
bool RunSelectionCheckToOutput(mr::objsrv::ICollection* objects, bool flag);
