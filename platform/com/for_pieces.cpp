#include "platform/com/for_pieces.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace mr::com::detail {

std::exception_ptr RunPieces(std::size_t pieces, std::size_t threads, void (*piece)(void*, std::size_t), void* context) {
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures(pieces);
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
      try {
        piece(context, i);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads > 0 ? threads - 1 : 0);
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {  // no thread to be had: the others take its pieces
      break;
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& f : failures)
    if (f) return f;
  return nullptr;
}

}  // namespace mr::com::detail
