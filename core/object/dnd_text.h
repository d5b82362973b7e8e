#pragma once
// The text that cut, copy, paste and drag and drop carry: each selected element by its model type
// id and identity key, with the context and parent of its selection entry.
//   "Pentaro Drag and Drop=" <count> { "," <obj> "_" <ctx> "_" <par> }
//   part: "-1_" <type id> "_" <key>, absent part: "-1_-1_{}"
// Keys must contain neither "," nor "_".
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

inline constexpr char kDragDropHeader[] = "Pentaro Drag and Drop=";
inline constexpr char kDragDropMimeType[] = "application/x-merovan-pentaro-dnd";
// What the selection on the clipboard is for, kept beside the text (the text itself is the same
// for every kind, so readers that know only the text take every selection as copied): "0" for a
// cut, "1" a copy, "2" a drag.
inline constexpr char kDragDropOperationMimeType[] = "application/x-merovan-pentaro-dnd-operation";
enum VDndOperation : int { kDndCut = 0, kDndCopy = 1, kDndDrag = 2 };

struct VDndPart {
  int typeId = -1;
  QByteArray key;
};

// One selection entry of the text; an entry without object is counted but not written.
struct VDndEntry {
  std::optional<VDndPart> object;
  std::optional<VDndPart> context;
  std::optional<VDndPart> parent;
};

QByteArray BuildDragDropText(const std::vector<VDndEntry>& entries);

struct VDndParseResult {
  bool ok = false;                // false for a foreign or malformed text
  std::vector<VDndEntry> entries;  // every entry read (also when a later one was malformed)
};

// Reads a text up to its first zero byte. A text without the header, a count out of the 32-bit
// range or an entry with fewer than six fields fails; entries after the count are not read.
VDndParseResult ParseDragDropText(const QByteArray& data);

// True when the text (up to its first zero byte) contains the header.
bool HasDragDropHeader(const QByteArray& data);
