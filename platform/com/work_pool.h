#pragma once
// The libraries' pool of worker threads (a QThreadPool; the parse of a workspace's files and the
// program's long work have pools of their own, see docs/architecture.md), and the two ways work is
// handed to it: tasks the calling thread shares (RunEach, under ForSlices and ForPieces), and a
// thread lent for work that runs beside the caller (PoolThread).
#include <cstddef>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

class QThreadPool;

namespace mr::com {

// The pool the work of the libraries runs on: as many threads as this process may use CPUs, kept
// once started. A process forked from one whose pool has threads gets a pool of its own on its
// first use (the threads of the parent do not exist in the child).
QThreadPool& WorkPool();

namespace detail {

// Runs task(context, i) for every i in [0, count): 0 on this thread, the others on the pool; a
// task the pool has not started by the time this thread is done with its own runs here, so work
// handed out from a pool thread never waits on a pool that is full. Returns the failure of the
// lowest task that failed (none when all ran through), once all have ended.
std::exception_ptr RunTasks(std::size_t count, void (*task)(void*, std::size_t), void* context);

}  // namespace detail

// Runs fn(i) for every i in [0, count) side by side, fn(0) on this thread; the failure of the
// lowest i that failed is thrown here once all have ended.
template <class Fn>
void RunEach(std::size_t count, Fn&& fn) {
  const auto run = [](void* c, std::size_t i) { (*static_cast<std::remove_reference_t<Fn>*>(c))(i); };
  if (const std::exception_ptr failure = detail::RunTasks(count, run, &fn)) std::rethrow_exception(failure);
}

// A thread of the pool lent to one piece of work at once (beyond the pool's count of threads if
// need be), for work that waits on what the caller does and so must not queue behind other work.
// Used as a std::thread: join() waits for the work, and the work ends before the object does.
class PoolThread {
 public:
  PoolThread();
  template <class Fn>
    requires(!std::is_same_v<std::decay_t<Fn>, PoolThread>)
  explicit PoolThread(Fn&& fn) : PoolThread(static_cast<Work*>(new Callable<std::decay_t<Fn>>(std::forward<Fn>(fn)))) {}
  PoolThread(PoolThread&&) noexcept;
  PoolThread& operator=(PoolThread&&) noexcept;
  ~PoolThread();

  bool joinable() const { return state_ != nullptr; }
  void join();

 private:
  struct Work {
    virtual ~Work() = default;
    virtual void Run() = 0;
  };
  template <class Fn>
  struct Callable final : Work {
    explicit Callable(Fn f) : fn(std::move(f)) {}
    void Run() override { fn(); }
    Fn fn;
  };
  struct State;
  explicit PoolThread(Work* work);

  std::unique_ptr<State> state_;
};

}  // namespace mr::com
