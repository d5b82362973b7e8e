#include "platform/com/work_pool.h"

#include <pthread.h>

#include <QRunnable>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/com/usable_cpus.h"

namespace mr::com {

// The pool, and the lock under which its count of threads changes and work is handed to it.
struct WorkPoolState {
  QThreadPool pool;
  std::mutex handing;
};

namespace {

std::atomic<WorkPoolState*> gPool{nullptr};

// Left to the parent: a child forked while the pool had threads would wait on them for good.
void ForgetPoolInChild() { gPool.store(nullptr, std::memory_order_relaxed); }

WorkPoolState& Pool() {
  if (WorkPoolState* state = gPool.load(std::memory_order_acquire)) return *state;
  static const bool forkHandled = ::pthread_atfork(nullptr, nullptr, ForgetPoolInChild) == 0;
  (void)forkHandled;
  // Never deleted: a pool's end waits on its threads, which a process at its exit need not.
  auto* made = new WorkPoolState;
  // The process's CPUs, not a width bound that lasts while the pool is made: the pool outlives it.
  made->pool.setMaxThreadCount(static_cast<int>(ProcessCpuCount()));
  made->pool.setExpiryTimeout(-1);
  WorkPoolState* expected = nullptr;
  if (gPool.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return *made;
  delete made;  // another thread's came first; this one never started a thread
  return *expected;
}

// Counts the tasks handed to the pool down as they end.
class Countdown {
 public:
  explicit Countdown(std::size_t n) : left_(n) {}
  void Done() {
    std::lock_guard g(lock_);
    if (--left_ == 0) ended_.notify_all();
  }
  void Wait() {
    std::unique_lock g(lock_);
    ended_.wait(g, [&] { return left_ == 0; });
  }

 private:
  std::mutex lock_;
  std::condition_variable ended_;
  std::size_t left_;
};

}  // namespace

QThreadPool& WorkPool() { return Pool().pool; }

namespace detail {

namespace {

struct PoolTask final : QRunnable {
  PoolTask(void (*t)(void*, std::size_t), void* c, std::size_t index, std::exception_ptr* f, Countdown* d)
      : task(t), context(c), i(index), failure(f), done(d) {
    setAutoDelete(false);  // the caller owns it: it may take it back before it starts
  }
  void Execute() {
    try {
      task(context, i);
    } catch (...) {
      *failure = std::current_exception();
    }
  }
  void run() override {
    Execute();
    ClearErrorInfo();  // a pool thread hands no error info on to its next work
    done->Done();  // the last touch: the caller may end the task once it is counted
  }
  void (*task)(void*, std::size_t);
  void* context;
  std::size_t i;
  std::exception_ptr* failure;
  Countdown* done;
};

}  // namespace

std::exception_ptr RunTasks(std::size_t count, void (*task)(void*, std::size_t), void* context) {
  if (count == 0) return nullptr;
  std::vector<std::exception_ptr> failures(count);
  Countdown handedOut(count - 1);
  std::vector<std::unique_ptr<PoolTask>> tasks;
  tasks.reserve(count - 1);
  WorkPoolState& state = Pool();
  QThreadPool& pool = state.pool;
  {
    std::lock_guard g(state.handing);
    // Room for all of a call's tasks at once: a call from outside the pool runs as wide as it asks
    // (its count follows the CPUs it may use), one from a pool thread shares what is free.
    if (const int wanted = static_cast<int>(count - 1); pool.maxThreadCount() < wanted) pool.setMaxThreadCount(wanted);
    for (std::size_t i = 1; i < count; ++i) {
      tasks.push_back(std::make_unique<PoolTask>(task, context, i, &failures[i], &handedOut));
      pool.start(tasks.back().get());
    }
  }
  PoolTask(task, context, 0, &failures[0], nullptr).Execute();
  for (const std::unique_ptr<PoolTask>& t : tasks) {
    if (pool.tryTake(t.get())) {
      // Run here as on a thread of its own: from no error info, leaving this thread's as it was.
      const ErrorInfo own = TakeErrorInfo();
      t->Execute();
      if (own.present) SetErrorInfo(own.description, own.source);
      else ClearErrorInfo();
      handedOut.Done();
    }
  }
  handedOut.Wait();
  for (const std::exception_ptr& f : failures)
    if (f) return f;
  return nullptr;
}

}  // namespace detail

struct PoolThread::State final : QRunnable {
  State(Work* w, WorkPoolState* p) : work(w), pool(p) { setAutoDelete(false); }
  void run() override {
    try {
      work->Run();
    } catch (...) {
      std::terminate();  // as a std::thread whose work throws
    }
    ClearErrorInfo();
    {
      std::lock_guard g(pool->handing);
      pool->pool.setMaxThreadCount(pool->pool.maxThreadCount() - 1);  // the lent thread back
    }
    std::lock_guard g(lock);
    ended = true;
    endedChanged.notify_all();
  }
  std::unique_ptr<Work> work;
  WorkPoolState* pool;
  std::mutex lock;
  std::condition_variable endedChanged;
  bool ended = false;
};

PoolThread::PoolThread(Work* work) : state_(std::make_unique<State>(work, &Pool())) {
  WorkPoolState& p = *state_->pool;
  std::lock_guard g(p.handing);
  // First in the queue (when every thread is busy), then a thread more, which takes it at once.
  p.pool.start(state_.get(), std::numeric_limits<int>::max());
  p.pool.setMaxThreadCount(p.pool.maxThreadCount() + 1);
}

PoolThread::PoolThread() = default;
PoolThread::PoolThread(PoolThread&&) noexcept = default;

PoolThread& PoolThread::operator=(PoolThread&& other) noexcept {
  if (this != &other) {
    if (joinable()) std::terminate();  // as a std::thread assigned over a running one
    state_ = std::move(other.state_);
  }
  return *this;
}

PoolThread::~PoolThread() {
  if (joinable()) join();
}

void PoolThread::join() {
  {
    std::unique_lock g(state_->lock);
    state_->endedChanged.wait(g, [&] { return state_->ended; });
  }
  state_.reset();
}

}  // namespace mr::com
