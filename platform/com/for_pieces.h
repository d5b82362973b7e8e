#pragma once
// Work over a range split into more pieces than threads, each thread taking the next piece as it
// frees up: a thread that shares its CPU with other work (a window painting beside a read) then
// does fewer pieces instead of holding up the end of the whole.
#include <algorithm>
#include <cstddef>
#include <exception>

#include "platform/com/usable_cpus.h"

namespace mr::com {

namespace detail {

// Runs piece(context, i) for every i in [0, pieces) on up to `threads` threads (this one among
// them), each taking the lowest piece not taken yet; every piece runs, also after one failed.
// Returns the failure of the lowest piece that failed (none when all ran through).
std::exception_ptr RunPieces(std::size_t pieces, std::size_t threads, void (*piece)(void*, std::size_t), void* context);

}  // namespace detail

// How many pieces each thread is given on the average: enough that a slowed thread leaves only
// a small piece's time at the end, few enough that each piece is still a run of work.
constexpr std::size_t kPiecesPerThread = 8;

// Runs fn(begin, end) over [0, n) in pieces of at least minPiece (but for a lone one) on several
// threads (this one among them). The pieces together cover [0, n) once, in order within each, but
// in no order among them: fn may write only what belongs to its own indexes. The failure of the
// lowest piece that failed is thrown here once all have ended.
template <class Fn>
void ForPieces(std::size_t n, std::size_t minPiece, Fn&& fn) {
  const std::size_t cores = std::max(1u, UsableCpuCount());
  const std::size_t pieces = std::min(cores * kPiecesPerThread, n / std::max<std::size_t>(1, minPiece));
  const std::size_t threads = std::min(cores, pieces);
  if (threads <= 1) return fn(std::size_t{0}, n);
  struct Context {
    Fn& fn;
    std::size_t n, pieces;
  } context{fn, n, pieces};
  const auto run = [](void* c, std::size_t i) {
    Context& x = *static_cast<Context*>(c);
    x.fn(x.n * i / x.pieces, x.n * (i + 1) / x.pieces);
  };
  if (const std::exception_ptr failure = detail::RunPieces(pieces, threads, run, &context))
    std::rethrow_exception(failure);
}

}  // namespace mr::com
