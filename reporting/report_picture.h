#pragma once
// The picture of a component type in a report: its stored interface diagram (the type's block
// with its ports), drawn offscreen and written as a JPEG file through a temporary file.
#include <QString>

namespace mr::objsrv {
class IElement;
}

// False when nothing could be drawn or written (the file then stays as it was).
bool WriteComponentPicture(mr::objsrv::IElement* componentType, const QString& path);
