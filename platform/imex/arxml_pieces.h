#pragma once
// The read of a large file in stretches, each on a thread of its own (see ReadInPieces), and the
// parse of one stretch by libxml2 that it falls back on.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/imex/arxml_build.h"
#include "platform/imex/arxml_count.h"
#include "platform/imex/arxml_reader.h"

namespace mr::imex::detail {

// Input is read in pieces that stay in the cache; the parsers' buffers then stay as small and
// are reused from file to file instead of being mapped afresh for each.
constexpr std::size_t kReadChunk = 64u << 10;

// Parses a stretch of a file with libxml2: `given`, then the file's bytes [from, to) (read with
// `buf`), then `after`, the line ends of the file's bytes seen into `lines`. False when the
// parse failed, the bytes could not be read or were converted from another encoding.
bool LibxmlStretch(TreeBuilder& b, const QByteArray& fname, std::string_view given, int fd, qint64 from, qint64 to,
                   std::string_view after, std::vector<char>& buf, LineEndSeen& lines);

// A large file read in the stretches it was counted in (see arxml_pieces.cpp); nothing when the
// caller is to read it on one thread.
std::optional<ReadResult> ReadInPieces(const QString& path, int fd, qint64 size, const FileSlices& sliced,
                                       mr::xml::DocTree& out, const ReadOptions& options);

}  // namespace mr::imex::detail
