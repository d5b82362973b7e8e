#pragma once
// The identifiers of the edit commands that controls and form views run on text and bytes, and of
// the print commands of the view in front.
inline constexpr int kCmdEditClear = 57632;
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdEditSelectAll = 57642;
inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdEditRedo = 57644;
// Printing the view in front: with the print dialog, directly on the default printer, the preview.
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdFilePrintDirect = 57608;
inline constexpr int kCmdFilePrintPreview = 57609;
// The program's Delete command, which a form view runs as Clear on its focused edit.
inline constexpr int kCmdEditDelete = 42004;
