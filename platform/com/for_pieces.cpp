#include "platform/com/for_pieces.h"

#include <atomic>
#include <vector>

#include "platform/com/work_pool.h"

namespace mr::com::detail {

std::exception_ptr RunPieces(std::size_t pieces, std::size_t threads, void (*piece)(void*, std::size_t), void* context) {
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures(pieces);
  // A worker the pool starts late finds the pieces taken and ends at once.
  RunEach(threads, [&](std::size_t) {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
      try {
        piece(context, i);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
  });
  for (const std::exception_ptr& f : failures)
    if (f) return f;
  return nullptr;
}

}  // namespace mr::com::detail
